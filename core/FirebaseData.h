#pragma once
/// The cloud services' settings and remote-configuration cache, kept in the file "fbData".
#include "core/FirebaseAnalyticsData.h"
#include "core/FirebaseRemoteConfigData.h"

namespace Vintrel {

struct FirebaseData {
    FirebaseAnalyticsData firebaseAnalyticsData;
    FirebaseRemoteConfigData firebaseRemoteConfigData;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
