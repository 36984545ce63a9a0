// Rating state files: a load either fails and leaves the object as it was,
// or gives a state that a day of computing takes without overflow.

#include "fuzz/harness_support.h"
#include "rating/CTarvex.h"
#include "rating/RatingState.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::PathOf("state.nfd");
    fuzz::WriteBytes(path, data, size);

    CTarvex t;
    t.iInitialize(88, 2, 300, 120, 45, 0, 0, 0, 15, 20, 100, 30);
    t.iSetFuelModel('G', 0);
    const RatingState before = *t.State();
    const short result = t.LoadState(path.c_str());
    if (result != 1) {
        if (std::memcmp(&before, t.State(), sizeof before) != 0)
            fuzz::Fail("a failed load changed the state");
        return 0;
    }

    // Carry the loaded state on by one ordinary summer day.
    t.iSetFuelModel('G', 0);
    double mc1, mc10, mc100, mc1000, mcHerb, mcWood, greenPct, x1000;
    int stage, wetFlag, kbdi;
    t.iCalcMoistWetFlagSnowFlag(0, 85, 20, 90, 60, 55, 15, 0, 0.0, 0, 0.0, 180, 2004, 0, 0, 10,
                                10, 3, 0, 0, &mc1, &mc10, &mc100, &mc1000, &mcHerb, &mcWood,
                                &stage, &greenPct, &x1000, &wetFlag, &kbdi);
    double ros, erc, flame;
    int sc, fireClass, bi, ic;
    t.iCalcIndexes(10, 2, &ros, &sc, &erc, &flame, &fireClass, &bi);
    t.iCalcIC(85, 0, mc1, sc, &ic);
    return 0;
}
