// The feedback form as a player meets it: the HUD's feedback button in a level opens the form on
// the persistent root, the answers are given with taps, and the post reaches the web form.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/http/Http.h"
#include "feedback/FeedbackFormManager.h"
#include "support/LevelFixture.h"
#include "support/LocalWebServer.h"

using Vintrel::FeedbackFormManager;
using Vintrel::GameManager;

namespace {

class FeedbackFormLevelTest : public TestSupport::LevelFixture {
protected:
    TestSupport::LocalWebServer server;
};

TEST_F(FeedbackFormLevelTest, TheHudsFeedbackButtonOpensTheFormAndTapsPostItsAnswers) {
    OpenLevel(1);
    ASSERT_NE(GameManager::i, nullptr);
    FeedbackFormManager* form = GameManager::i->feedbackFormManager.Get();
    ASSERT_NE(form, nullptr) << "the form sits on the persistent root";
    EXPECT_FALSE(form->feedbackUI->gameObject().activeInHierarchy());
    EXPECT_EQ(form->feedbackFormData->BaseURL,
              "https://docs.google.com/forms/d/e/1FAIpQLSfCragline-feedback/formResponse")
        << "the address comes from the settings";
    // Has to happen before the answers are posted. The settings' own address is checked first
    // because this line overwrites it.
    form->feedbackFormData->BaseURL = server.Url("/ok");  // no test talks to the internet

    Click("FeedbackBtn");
    ASSERT_TRUE(form->feedbackUI->gameObject().activeInHierarchy());
    // The expected text uses the compact form without indentation, and invalid UTF-8 is replaced
    // instead of throwing. The answer is compared as a string, so the same dump arguments matter
    // here.
    const std::string playerJson =
        Engine::ToJson(GameManager::i->data).dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    EXPECT_EQ(form->prefilledResponses, (std::vector<std::string>{"Cragline", playerJson}));
    EXPECT_EQ(form->entryUI->questionTxt->text, "How much do you enjoy Cragline?");
    EXPECT_EQ(form->nextBtnTxt->text, "Select an option");

    Click("NextBtn");
    // The index is already 1 while the first question is shown, so finding 1 after the tap means
    // that the form did not move on.
    EXPECT_EQ(form->currentQuestionIndex, 1) << "a required question holds Next back";
    Click("OptionBtn1");
    EXPECT_EQ(form->nextBtnTxt->text, "Next");
    Click("NextBtn");
    EXPECT_EQ(form->entryUI->questionTxt->text, "What is the hardest part of the climb?");
    Click("OptionBtn4");
    Click("NextBtn");
    form->entryUI->inputField->SetText("A rope swing level");
    Click("NextBtn");
    EXPECT_EQ(form->progressTxt->text, "Please Wait!");

    // Each round waits briefly for the request and then runs a frame in which the form can take
    // the result. The limit of 400 rounds ends the loop when no result arrives, and the checks
    // below then fail instead of the test hanging.
    for (int k = 0; k < 400 && form->hasSubmittedForm; ++k) {
        Engine::Http::WaitForResult(0.05);
        Frame();
    }
    auto requests = server.Requests();
    // The count is asserted before requests[0] is read, and it also shows that the taps led to a
    // single post.
    ASSERT_EQ(requests.size(), 1u);
    // The order is part of the check: the three answers in question order, then the two prefilled
    // values. The texts of the tapped options are verified here as well.
    EXPECT_EQ(requests[0].form,
              (std::vector<std::pair<std::string, std::string>>{{"entry.1418271302", "It's good"},
                                                                {"entry.590513877", "Nothing"},
                                                                {"entry.2071866347", "A rope swing level"},
                                                                {"entry.1109350826", "Cragline"},
                                                                {"entry.803392511", playerJson}}));
    EXPECT_EQ(form->progressTxt->text, "Thank You! Your response has been Submitted");
    // The thank-you text stays for 1 s before the review page replaces it, so the wait goes just
    // beyond that.
    Seconds(1.1);
    EXPECT_EQ(form->nextBtnTxt->text, "Rate Us");
    Click("CloseBtn");
    // Closing fades the form out before it is hidden, so it is still active right after the tap.
    Seconds(0.4);
    EXPECT_FALSE(form->feedbackUI->gameObject().activeInHierarchy());
}

}  // namespace
