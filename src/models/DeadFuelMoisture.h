#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// One cylindrical dead fuel stick: heat and water move between the air and the
// stick surface and along the radius inside it. Lengths in cm, temperatures in
// C, moistures and humidities as fractions, rain in cm, pressure in cal/cm3.
class DeadFuelMoisture
{
public:
    DeadFuelMoisture(double radius, const std::string& name);
    virtual ~DeadFuelMoisture();

    void SetStickParameters(double radius, const std::string& name);
    void BuildStickNodes();
    void SetInitialState(int year, int month, int day, int hour, int minute, int second,
                         double airTemp, double airHumidity, double solarRadiation,
                         double cumulativeRain, double stickTemp, double stickHumidity,
                         double stickMoisture, double pressure);
    bool update(int year, int month, int day, int hour, int minute, int second, double airTemp,
                double airHumidity, double solarRadiation, double rain, double pressure,
                bool rainIsPeriodAmount);

    // Updates the sticks with the same weather, as update() on each in turn
    // would, and tells which accepted it; their steps are interleaved.
    static void UpdateTogether(DeadFuelMoisture* const* sticks, bool* accepted, int count,
                               int year, int month, int day, int hour, int minute, int second,
                               double airTemp, double airHumidity, double solarRadiation,
                               double rain, double pressure, bool rainIsPeriodAmount);

    double MeanMoisture() const;
    double MedianMoisture() const;
    void Reset();
    void CalcDiffusivity(double pressure);

    // Whether wide vectors may be used where the processor has them (the
    // default); both widths give the same doubles.
    static void AllowWideVectors(bool allow);

    static int64_t CalendarSeconds(int16_t year, int16_t month, int16_t day, int16_t hour,
                                   int16_t minute, int16_t second, int& dayOfYear);

    // Stick parameters; the owner may overwrite m_adsorptionRate and m_maxMoisture.
    std::string m_name;
    double m_radius = 0;
    double m_length = 0;
    double m_density = 0;
    int m_diffusivitySteps = 0;
    double m_heatTransferRate = 0;
    int m_nodeCount = 0;
    double m_rainRunoffFactor = 0;
    double m_adsorptionRate = 0;
    double m_desorptionRate = 0;
    int m_moistureSteps = 0;
    double m_maxMoisture = 0;

    // Derived constants.
    double m_nodeSpacing = 0;
    double m_poreCapacity = 0;
    double m_massTransferRate = 0;
    double m_vaporTransferFactor = 0;
    double m_evaporationFactor = 0;
    double m_liquidFactor = 0;

    // Node profiles: node 0 is the surface, the last node the centre.
    std::vector<double> m_nodeRadius;
    std::vector<double> m_nodeVolume;
    std::vector<double> m_nodeTemperature;
    std::vector<double> m_nodeMoisture;
    std::vector<double> m_nodeSaturation;
    std::vector<double> m_nodeDiffusivity;

    // Environment of the previous and the latest accepted update.
    double m_prevAirTemp = 0, m_airTemp = 0;
    double m_prevHumidity = 0, m_humidity = 0;
    double m_prevRadiation = 0, m_radiation = 0;  // W/m2 / 94.743
    double m_prevPressure = 0, m_pressure = 0;
    double m_cumulativeRain = 0;
    double m_periodRain = 0;
    double m_surfaceHumidity = 0;
    double m_saturationMoisture = 0;
    int64_t m_lastSeconds = 0;
    int m_updateCount = 0;

private:
    // The weather of an update's steps, interpolated in its interval, and the
    // surface values that follow from it alone: one array per quantity.
    struct StepWeather
    {
        double *pb, *rwa, *tf, *tf2, *tfk, *qv, *a, *b, *saturation, *span, *invSpan, *esv,
            *invEsv;
        double* vapourGradient;  // pb 0.000772 (tka - tfk)
    };
    static constexpr int kWeatherFields = sizeof(StepWeather) / sizeof(double*);
    // One update's steps and the step in progress.
    struct StepRun
    {
        StepWeather weather{};
        int steps = 0;
        int next = 0;
        double mt = 0, et = 0, gr = 0, dt = 0, td = 0;
        double ps = -1.0;  // the step's pressure term once worked out, else negative
        bool unchanged = false;
        double hottest = 0;        // no node is hotter
        bool interiorDry = false;  // no free water inside the surface
    };
    static constexpr int kMaxTogether = 8;
    bool BeginUpdate(int year, int month, int day, int hour, int minute, int second,
                     double airTemp, double airHumidity, double solarRadiation, double rain,
                     double pressure, bool rainIsPeriodAmount, StepRun& run);
    StepWeather Weather();
    void ReserveStepWeather(int steps);
    template <int L>
    void SetStepWeatherLanes(int from, int to, double mt, double et);
    template <int L>
    void CalcDiffusivityLanes(double pressure);
    void CalcDiffusivityWide(double pressure);
    static void RunTogether(DeadFuelMoisture* const* sticks, StepRun* runs, int count);
    template <int L>
    static void RunTogetherLanes(DeadFuelMoisture* const* sticks, StepRun* runs, int count);
    static void RunTogetherWide(DeadFuelMoisture* const* sticks, StepRun* runs, int count);
    template <int L>
    void StartRun(StepRun& run);
    template <int L>
    void SurfaceStep(StepRun& run);
    template <int L>
    void FinishStep(StepRun& run);
    void Surface(const StepWeather& e, int i, double mt, double gr, double& ps, bool& unchanged);
    template <int N, int L>
    void StepNodes(StepRun& run, int step);
    void SetStepWeights(double mt);
    void SetMoistureWeights();
    template <int L>
    void SetMoistureWeightsLanes();

    // Scratch for one step, sized with the profiles so that updates never allocate.
    std::vector<double> m_prevMoisture;
    std::vector<double> m_prevSaturation;
    std::vector<double> m_prevTemperature;
    std::vector<double> m_radiusX8;
    std::vector<double> m_diffusivityRadius;
    std::vector<double> m_liquidConductance;

    // The weather of each step of the current update, kWeatherFields arrays
    // of m_weatherCapacity values.
    std::vector<double> m_stepWeather;
    int m_weatherCapacity = 0;
    // Interior node weights of one update's steps: each node's own storage and,
    // for heat and bound water, blocks of the west, east and own shares.
    std::vector<double> m_storage;
    std::vector<double> m_heatWeights;
    std::vector<double> m_moistureWeights;
    double m_weightStep = -1;  // the moisture step the weights were made for
    double m_invHeatDark = 0;  // 1 / (radiative + planar heat transfer), night
    double m_invHeatSun = 0;   // the same in sunshine
    double m_evaporativeCooling = 0;  // surface cooling per unit of latent heat
    // The new surface value's shares of the equilibrium and of the next node,
    // for desorption and adsorption; they follow the first node's diffusivity.
    double m_desorbedShare = 0, m_desorbedKeep = 0;
    double m_adsorbedShare = 0, m_adsorbedKeep = 0;
    // ln(-ln(1 - h)) of the surface humidity h of the last surface equilibrium.
    double m_logHumidity = std::numeric_limits<double>::quiet_NaN(), m_logLnDryness = 0;
};
