#pragma once
// Stands in for the modal windows: records what would be shown and answers
// the save dialog as the test says.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"

struct ShownBox {
  enum Kind { Message, Error, ApplicationError, Save } kind;
  std::string caption;
  std::string text;
  TSaveDialogRequest request;
};

class ModalRecorder : public TModalSeam {
 public:
  ModalRecorder() : previous_(SetModalSeam(this)) {}
  ~ModalRecorder() override { SetModalSeam(previous_); }

  void MessageBox(const std::string& caption, const std::string& text) override {
    shown.push_back({ShownBox::Message, caption, text, {}});
    if (onMessage) onMessage(text);
  }
  void ErrorBox(const std::string& caption, const std::string& text) override {
    shown.push_back({ShownBox::Error, caption, text, {}});
  }
  void ApplicationErrorBox(const std::string& text) override {
    shown.push_back({ShownBox::ApplicationError, "Application Error", text, {}});
  }
  std::optional<std::string> SaveDialog(const TSaveDialogRequest& request) override {
    shown.push_back({ShownBox::Save, request.Title, {}, request});
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }

  // The texts shown, in order, each prefixed by its kind for readable failures.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : shown) {
      static const char* kinds[] = {"message: ", "error: ", "application error: ", "save: "};
      texts.push_back(kinds[box.kind] + (box.kind == ShownBox::Save ? box.caption : box.text));
    }
    return texts;
  }

  std::vector<ShownBox> shown;
  std::deque<std::optional<std::string>> saveAnswers;
  // Runs while a message box would be open, e.g. to attach from elsewhere.
  std::function<void(const std::string&)> onMessage;

 private:
  TModalSeam* previous_;
};
