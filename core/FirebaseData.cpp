#include "core/FirebaseData.h"

namespace Vintrel {

void FirebaseData::Fields(Engine::FieldVisitor& f) {
    f("firebaseAnalyticsData", firebaseAnalyticsData);
    f("firebaseRemoteConfigData", firebaseRemoteConfigData);
}

}  // namespace Vintrel
