/*
 * Exercises the crash reporter by hand: each operation writes its console line, then hands the
 * data to the installed SDK's reporter. With no SDK only the console line remains.
 * ThrowUncaughtException is the exception, as it never calls the reporter and simply lets its
 * error escape.
 */
#include "services/FbCrashlytics.h"

#include "engine/platform/Console.h"
#include "services/CloudConsole.h"
#include "services/CloudPrivacy.h"
#include "services/ICloudSdk.h"

namespace Vintrel {
namespace {
ICloudCrashlytics* Reporter() {
    ICloudSdk* sdk = CloudSdk::Get();
    return sdk ? &sdk->Crashlytics() : nullptr;
}
}  // namespace

void FbCrashlytics::Log(const std::string& message, int logType) { CloudConsole(message, logType); }

void FbCrashlytics::ThrowUncaughtException() {
    Log("Causing a platform crash.");
    // This works only if no caller catches it; a handler for std::logic_error or std::exception
    // further up would swallow it.
    throw InvalidOperationException("Uncaught exception created from UI.");
}

void FbCrashlytics::LogCaughtException() {
    Log("Catching an logging an exception.");
    try {
        // Thrown and caught in the same function, so nothing reaches the caller. The reporter gets
        // the type name as literal text, which must be kept in step if the class is renamed.
        throw InvalidOperationException("This exception should be caught");
    } catch (const InvalidOperationException& e) {
        if (ICloudCrashlytics* r = Reporter()) r->LogException("InvalidOperationException", e.what());
    }
}

void FbCrashlytics::WriteCustomLog(const std::string& s) {
    Log("Logging message to Crashlytics session: " + s);
    if (ICloudCrashlytics* r = Reporter()) r->Log(s);
}

void FbCrashlytics::SetCustomKey(const std::string& key, const std::string& value) {
    Log("Setting Crashlytics Custom Key: <" + key + " / " + value + ">");
    if (ICloudCrashlytics* r = Reporter()) r->SetCustomKey(key, value);
}

void FbCrashlytics::SetUserID(const std::string& id) {
    // Only the console line is redacted; the reporter is given the full id.
    Log("Setting Crashlytics user identifier: " + CloudPrivacy::Redact(id));
    if (ICloudCrashlytics* r = Reporter()) r->SetUserId(id);
}

}  // namespace Vintrel
