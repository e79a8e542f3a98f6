#pragma once
/// The application's own version string (compared with the remote "version_number").
namespace Vintrel {
const char* ApplicationVersion();
}
