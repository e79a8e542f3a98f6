#pragma once
/// The local remote-configuration service: in-app defaults, one set of fetched values waiting for
/// activation, the active values and the last-fetch information. Fetches go to an
/// IRemoteConfigSource (FileRemoteConfigSource here; a web transport can take its place).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/ICloudRemoteConfig.h"
#include "services/local/LocalCloudContext.h"

namespace Vintrel {

/// Server values read from a JSON object file in the data folder ("remote_config.json"); no file
/// reads as no network.
class FileRemoteConfigSource : public IRemoteConfigSource {
public:
    FileRemoteConfigSource(LocalCloudContext context, std::string fileName, float seconds);
    void Fetch(std::function<void(const RemoteFetchResult&)> done) override;

private:
    LocalCloudContext context;
    std::string fileName;
    float seconds;
};

class LocalRemoteConfig : public ICloudRemoteConfig {
public:
    /// How fetches end: from the source, or forced for trials and tests.
    enum class Outcome { Server, Failure, Throttled, Pending };

    LocalRemoteConfig(LocalCloudContext context, std::shared_ptr<IRemoteConfigSource> source);

    void SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults,
                          std::function<void(TaskStatus)> done) override;
    void FetchAsync(double cacheExpirySeconds, std::function<void(TaskStatus)> done) override;
    ConfigInfo Info() const override { return info; }
    void ActivateAsync(std::function<void(TaskStatus, bool activated)> done) override;
    ConfigValue GetValue(const std::string& key) const override;
    Engine::Event<const ConfigUpdate&>& OnConfigUpdate() override { return updates; }

    void SetSource(std::shared_ptr<IRemoteConfigSource> s) { source = std::move(s); }
    /// The service pushes new values in real time (they wait for activation).
    void PushUpdate(const std::map<std::string, std::string>& values);
    void PushUpdateError(const std::string& error);

    Outcome outcome = Outcome::Server;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::optional<std::map<std::string, std::string>> fetched;
    /// Fetches that went to the source.
    int serverFetches = 0;

private:
    LocalCloudContext context;
    std::shared_ptr<IRemoteConfigSource> source;
    ConfigInfo info;
    Engine::Event<const ConfigUpdate&> updates;
};

}  // namespace Vintrel
