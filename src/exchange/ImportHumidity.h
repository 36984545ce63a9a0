#pragma once

// Relative humidity, percent, from a psychrometer reading: dry and wet bulb
// in kelvin, pressure in mb. Between 1 and 100, rounded half up.
int RelativeHumidityFromWetBulb(double dryBulbK, double wetBulbK, double pressureMb);

// Relative humidity from a file's moisture value by its type: 1 wet bulb (F),
// 3 dew point (F), anything else the value is already a humidity. tempF is
// the dry-bulb temperature. Computed values never exceed 100.
short ConvertHumidity(int type, int value, int tempF);
