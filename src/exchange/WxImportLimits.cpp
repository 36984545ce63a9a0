#include "exchange/WxImportLimits.h"

const char* WxQuantityName(WxQuantity quantity)
{
    switch (quantity) {
    case WxQuantity::Temperature:
        return "Temperature(F)";
    case WxQuantity::RelativeHumidity:
        return "RelativeHumidity(%)";
    case WxQuantity::Precipitation:
        return "Precipitation(in)";
    case WxQuantity::SolarRadiation:
        return "SolarRadiation(W/m2)";
    }
    return "";
}

bool IsPossibleWx(WxQuantity quantity, double value)
{
    switch (quantity) {
    case WxQuantity::Temperature:
        return value >= -76 && value <= 140;
    case WxQuantity::RelativeHumidity:
        return value > 0 && value <= 100;
    case WxQuantity::Precipitation:
        return value >= 0 && value <= 20;
    case WxQuantity::SolarRadiation:
        return value >= 0 && value <= 2000;
    }
    return true;
}
