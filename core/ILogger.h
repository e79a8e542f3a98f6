#pragma once
/// Components that report through the game's logger. Each hands the record to the registered
/// Logger (Logger::Instance); with none registered the record is dropped.
#include "core/LogData.h"

namespace Vintrel {

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Log(const LogData& logData) = 0;
};

}  // namespace Vintrel
