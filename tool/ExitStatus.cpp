#include "tool/ExitStatus.h"

namespace plm {

int toExitStatus(int32_t errorCode)
{
    if (errorCode < 0 || errorCode > 255) return EXIT_STATUS_OUT_OF_RANGE;
    return static_cast<int>(errorCode);
}

} // namespace plm
