#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Takes the program's message boxes for the length of a test: each box is noted and answered
// with the next queued answer, or with its default button when none is queued.
class MessageBoxRecorder {
public:
    struct Box {
        std::u16string caption;
        std::u16string text;
        Platform::MessageBoxIcon icon;
        std::vector<Platform::MessageBoxAnswer> buttons;
        Platform::MessageBoxAnswer defaultAnswer;
    };

    MessageBoxRecorder() {
        previous_ = Platform::SetMessageBoxPresenter([this](const Platform::MessageBoxRequest& request) {
            boxes.push_back({request.Caption(), request.text, request.Icon(), request.Buttons(),
                             request.DefaultAnswer()});
            if (answers_.empty()) {
                return request.DefaultAnswer();
            }
            Platform::MessageBoxAnswer answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    ~MessageBoxRecorder() { Platform::SetMessageBoxPresenter(previous_); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void Answer(Platform::MessageBoxAnswer answer) { answers_.push_back(answer); }

    // The texts of the boxes shown so far.
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const Box& box : boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }

    std::vector<Box> boxes;

private:
    std::deque<Platform::MessageBoxAnswer> answers_;
    Platform::MessageBoxPresenter previous_;
};
