#pragma once

// Sun position and clear-sky solar radiation, for the cloud cover of the
// weather streams. Angles in degrees at the interface.

// Right ascension (hours, 0 to 24) and declination (degrees) of the sun at
// T Julian centuries since J2000; a low-precision ephemeris.
void SunPosition(double T, double* ra, double* dec);

// Clear-sky radiation on a surface as a fraction of factor1 x factor2 (the
// caller multiplies by the solar constant); 0 with the sun at or below the
// horizon or behind the surface. jd: Julian date of the local clock time;
// longitude positive west; zoneHours: local clock time minus universal time;
// aspect clockwise from north.
double ClearSkySolarRadiation(double jd, double longitude, double latitude, double zoneHours,
                              double slope, double aspect, double elevationFeet,
                              double transmittance, double factor1, double factor2);

// Julian date of a calendar date and clock time.
double JulianDate(int year, int month, int day, int hour, int minute);

// Clear-sky radiation in W/m2 for a local date and time taken as solar time
// (longitude and zone 0), transmittance 0.7.
double ClearSkySolarRadiationForDate(int year, int month, int day, int hour, int minute,
                                     double elevationFeet, double slope, double aspect,
                                     double latitude);
