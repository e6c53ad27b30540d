#pragma once

#include "platform/application/Application.h"
#include "platform/editor/TRichEdit.h"

#include <optional>

namespace quillon::test {

// A shown editor in an application of its own, made anew for each test function: make() in the
// test's init(), drop() in its cleanup().
class ShownEditor {
public:
    void make() {
        application_.emplace();
        editor_.emplace();
        editor_->widget()->resize(500, 300);
        editor_->widget()->show();
    }
    void drop() {
        editor_.reset();
        application_.reset();
    }

    TRichEdit* operator->() { return &*editor_; }
    TRichEdit& operator*() { return *editor_; }

private:
    std::optional<Application> application_;
    std::optional<TRichEdit> editor_;
};

} // namespace quillon::test
