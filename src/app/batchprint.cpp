#include "app/batchprint.h"

std::optional<int> runBatchCommand(int, char **)
{
    return std::nullopt;
}
