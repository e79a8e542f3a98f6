#include "core/FirebaseRemoteConfigData.h"

namespace Vintrel {

void FirebaseRemoteConfigData::Fields(Engine::FieldVisitor& f) {
    f("cacheExpirationInMinutes", cacheExpirationInMinutes);
    f("EnableRealTimeUpdates", EnableRealTimeUpdates);
    f("stringValues", stringValues);
    f("intValues", intValues);
    f("floatValues", floatValues);
    f("boolValues", boolValues);
}

}  // namespace Vintrel
