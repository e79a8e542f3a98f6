#pragma once
/// How an asynchronous cloud operation ended. Every completion is delivered on the game thread.
#include <string>

namespace Vintrel {

enum class TaskStatus { Completed, Faulted, Canceled };

/// A finished task: its status, the error text when it faulted, and its value when it completed.
template <class T>
struct TaskResult {
    TaskStatus status = TaskStatus::Completed;
    T value{};
    std::string error;
    bool IsCompleted() const { return status == TaskStatus::Completed; }
};

}  // namespace Vintrel
