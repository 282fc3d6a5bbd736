#include "core/CellModel.h"

namespace nodra {

// Frame cavities are not detected yet: no cell belongs to a cavity.
void FindFrameCavities(Problem&) {}

// Without detected cavities there is no equivalent conductivity to set.
void CavityLambdaIteration(Problem&) {}

}  // namespace nodra
