#pragma once
/// Identifiers (user ids, push tokens) never appear in logs or the trace as they are.
#include <string>

namespace Vintrel::CloudPrivacy {

/// "<redacted, N chars>": enough to see that something was set, nothing to identify anyone by.
inline std::string Redact(const std::string& id) { return "<redacted, " + std::to_string(id.size()) + " chars>"; }

}  // namespace Vintrel::CloudPrivacy
