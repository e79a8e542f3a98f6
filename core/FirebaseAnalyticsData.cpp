#include "core/FirebaseAnalyticsData.h"

namespace Vintrel {

void FirebaseAnalyticsData::Fields(Engine::FieldVisitor& f) {
    f("EnableAnalytics", EnableAnalytics);
    f("SessionDurationInMinutes", SessionDurationInMinutes);
    f("UserId", UserId);
    f("userProperties", userProperties);
    f("AnalyticsDebugCommand", AnalyticsDebugCommand);
    f("AnalyticsDisableDebugCommand", AnalyticsDisableDebugCommand);
}

}  // namespace Vintrel
