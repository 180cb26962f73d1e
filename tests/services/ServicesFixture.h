/*
 * Surrounds each services test with known ad, link and network state, most of which is static and
 * would otherwise leak into the next test. The constructor hands a test ad network and a recording
 * opener to the engine but keeps raw pointers to them, through which tests steer and inspect;
 * these hold until the destructor takes both away. Consent is given at the start, so services may
 * use the network unless a test withdraws it.
 */
#pragma once
// Shared by the services tests: a fresh world with the test ad network, a recording URL
// opener, the default app identifier and the run-wide flags put back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ads/AdMediation.h"
#include "engine/ads/TestAdNetwork.h"
#include "engine/backends/null/RecordingUrlOpener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Http.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/RemotePicture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "services/CrossPromoData.h"
#include "services/PrivacyConsent.h"
#include "services/PromoListClient.h"
#include "services/ZRAdsManager.h"
#include "tests/support/AdEvents.h"

namespace servicestest {

struct ServicesFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::TestAdNetwork* ads = nullptr;
    eng::RecordingUrlOpener* opener = nullptr;

    ServicesFixture() {
        auto network = std::make_unique<eng::TestAdNetwork>();
        // Read before the move, after which the unique_ptr is empty.
        ads = network.get();
        eng::AdMediation::SetNetwork(std::move(network));
        auto urls = std::make_unique<eng::RecordingUrlOpener>();
        opener = urls.get();
        eng::Application::SetUrlOpener(std::move(urls));
        eng::Application::SetIdentifier(std::string(eng::Application::kDefaultIdentifier));
        metro::CrossPromoData::isCrossShowed = false;
        metro::PromoListClient::Forget();
        eng::RemotePicture::Forget();
        // The player has agreed to the network; the consent tests start from no answer.
        metro::PrivacyConsent::Set(metro::PrivacyConsent::Answer::Accepted);
    }
    ~ServicesFixture() override {
        eng::PlayerPrefs::DeleteKey(metro::PrivacyConsent::kKey);
        // Deleting the saved answer does not by itself promise a closed gate, so the gate is shut
        // explicitly.
        eng::Http::SetNetworkAllowed(false);
        testsupport::ClearAdEvents();
        // The events are static and outlive the fixture. Listeners that captured a derived fixture
        // would be left with a dangling pointer if they stayed.
        metro::ZRAdsManager::InterstitialCompleted.Clear();
        metro::ZRAdsManager::IncentivizedComplited.Clear();
        metro::ZRAdsManager::IncentivizedIncomplited.Clear();
        eng::AdMediation::SetNetwork(nullptr);
        eng::Application::SetUrlOpener(nullptr);
        eng::Application::SetIdentifier(std::string(eng::Application::kDefaultIdentifier));
        metro::CrossPromoData::isCrossShowed = false;
        metro::PromoListClient::Forget();
        eng::RemotePicture::Forget();
        eng::Http::SetBackend(nullptr);
    }

    // Left out of the constructor so that a test can also build a scene without an event system.
    static eng::EventSystem& AddEventSystem() {
        return eng::GameObject::Create("EventSystem").AddComponent<eng::EventSystem>();
    }
};

}  // namespace servicestest
