#pragma once
/// Deployment settings of the build that the game itself reads (data/tables/settings.json).
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

struct GameSettings {
    /// The game's store page, opened by the forced-update notice and the feedback form's "Rate Us".
    std::string storePageUrl;
    /// The key that opens the developer menu on desktop ("F3"); empty leaves it unreachable,
    /// as a release build's settings do.
    std::string developerMenuKey;
    /// The feedback form's web-form endpoint that its answers are posted to.
    std::string feedbackFormUrl;
    /// The rating survey's web-form endpoint that its answers and votes are posted to.
    std::string surveyFormUrl;
    /// The maker's developer page in the store, opened by the rating survey's "Rate Us".
    std::string developerPageUrl;
    /// Where the cloud services fetch remote values (GET, one JSON object) and post analytics
    /// records (POST {"events": [...]}). Empty keeps them local: values from the data folder's
    /// file, records in its store only. Nothing about the player ever goes into these addresses.
    std::string remoteConfigUrl;
    std::string analyticsUploadUrl;
    /// The advert network and the cloud SDK the game starts with, by registered name
    /// (AdNetworks, CloudSdks); "local" is this build's own.
    std::string adNetwork = "local";
    std::string cloudSdk = "local";

    void Fields(Engine::FieldVisitor& f) {
        f("storePageUrl", storePageUrl);
        f("developerMenuKey", developerMenuKey);
        f("feedbackFormUrl", feedbackFormUrl);
        f("surveyFormUrl", surveyFormUrl);
        f("developerPageUrl", developerPageUrl);
        f("remoteConfigUrl", remoteConfigUrl);
        f("analyticsUploadUrl", analyticsUploadUrl);
        f("adNetwork", adNetwork);
        f("cloudSdk", cloudSdk);
    }
};

}  // namespace Vintrel
