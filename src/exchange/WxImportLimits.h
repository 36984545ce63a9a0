#pragma once

// The weather values the imports refuse as impossible, by quantity; the
// observation editor refuses them with the same limits and words.
enum class WxQuantity { Temperature, RelativeHumidity, Precipitation, SolarRadiation };

// The quantity as the import log names it: "Temperature(F)",
// "RelativeHumidity(%)", "Precipitation(in)", "SolarRadiation(W/m2)".
const char* WxQuantityName(WxQuantity quantity);
// False for a value the imports refuse as impossible.
bool IsPossibleWx(WxQuantity quantity, double value);
