#include "shell/AutoMeshRun.h"

#include "core/Format.h"
#include "shell/CalcDriver.h"

namespace nodra {

LevelRun RunAutoMeshLevel(CalculationDriver& driver) {
    // A run the driver refused leaves LastRunEnd as it was: cleared here, a refusal reads as
    // a run that never started.
    driver.LastRunEnd = RunEnd::Running;
    driver.frontEnd().lastStatus.clear();
    driver.Startsteadystatecalculation1Click();
    LevelRun run;
    run.end = driver.LastRunEnd;
    run.cpuSeconds = driver.LastRunCpuTime;
    const std::string status = Trim(driver.frontEnd().lastStatus);
    switch (run.end) {
    case RunEnd::Running:
        run.reason = "the calculation did not start" + (status.empty() ? std::string() : " (" + status + ")") + ".";
        break;
    case RunEnd::Diverged: run.reason = "the calculation diverged."; break;
    case RunEnd::NotConverged: run.reason = "the calculation did not converge."; break;
    default: break;
    }
    return run;
}

}  // namespace nodra
