// The link's display for tests: records every change in the order it was
// handed over and counts each change as applied at once, so a reply's flag is
// raised as soon as its changes are recorded. Safe to read while a running
// serial thread records.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "link_display.h"

class RecordingDisplay : public LinkDisplay {
public:
    void show(DisplayChange change) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        changes.push_back(std::move(change));
    }
    void after_shown(std::function<void()> then) override { then(); }
    bool ask_retry_open(const OpenFailure& failure) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            failures.push_back(failure);
        }
        const int question = ++questions;
        if (while_asked)
            while_asked(question);
        return answer_retry_open;
    }
    bool is_window_shown() override { return window_shown; }
    void post_command(int command_id) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(command_id);
    }

    std::vector<DisplayChange> all() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return changes;
    }
    // Everything recorded so far, and forget it.
    std::vector<DisplayChange> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<DisplayChange> taken;
        taken.swap(changes);
        return taken;
    }
    // Each change as "set_IAS(...)", "status_text 0 (...)".
    std::vector<std::string> described() const { return describe_all(all()); }
    static std::vector<std::string> describe_all(const std::vector<DisplayChange>& list)
    {
        std::vector<std::string> out;
        for (const DisplayChange& change : list)
            out.push_back(describe(change).ToStdString(wxConvISO8859_1));
        return out;
    }
    // The texts shown by one target (status texts: of one field), in order.
    std::vector<std::string> texts(Show target, int status_field = 0) const
    {
        std::vector<std::string> out;
        for (const DisplayChange& change : all()) {
            if (change.target == target && (target != Show::status_text || change.number == status_field))
                out.push_back(change.text.ToStdString(wxConvISO8859_1));
        }
        return out;
    }
    // The texts shown in one text field of the setup form, in order.
    std::vector<std::string> field_texts(SetupField field) const
    {
        std::vector<std::string> out;
        for (const DisplayChange& change : all()) {
            if (change.target == Show::setup_field && change.field == field)
                out.push_back(change.text.ToStdString(wxConvISO8859_1));
        }
        return out;
    }
    std::string last_field_text(SetupField field) const
    {
        const std::vector<std::string> shown = field_texts(field);
        return shown.empty() ? std::string() : shown.back();
    }
    std::string last_text(Show target, int status_field = 0) const
    {
        const std::vector<std::string> shown = texts(target, status_field);
        return shown.empty() ? std::string() : shown.back();
    }
    std::vector<int> posted_commands() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return posted;
    }
    // What each open-failure question was about, in order.
    std::vector<OpenFailure> open_failures() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return failures;
    }

    std::atomic<bool> window_shown{true};
    std::atomic<bool> answer_retry_open{true};
    std::atomic<int> questions{0};
    // Runs while the operator is asked, with the question's number counted
    // from 1: where a test answers (answer_retry_open), or plugs the device
    // in as an operator would before pressing OK.
    std::function<void(int question)> while_asked;

private:
    mutable std::mutex mutex;
    std::vector<DisplayChange> changes;
    std::vector<int> posted;
    std::vector<OpenFailure> failures;
};
