/*
 * Drives the app's event pump by posting UI events to its queue and calling _handle_events once,
 * then checks what that run leaves in the progress bar, status line, generate button and summary
 * dialogs. The fixture's helpers build progress and done payloads and record each status text as
 * it is set, so several updates inside one run are all seen. A table test then calls
 * dispatch_ui_event directly. It checks which handler each payload kind reaches, and that a
 * preview whose token differs from the current one reaches none.
 */
#include <QProgressBar>
#include <QPushButton>

#include "app/ovanta_app.h"
#include "app/ui_event.h"
#include "tests/app/app_fixture.h"

namespace ovanta::testing {
namespace {

class PumpTest : public AppTest {
protected:
    // Every text the status line is given, in order, from now on.
    static std::vector<std::string>& record_status(OvantaApp& app, std::vector<std::string>& seen) {
        // The observer holds app and seen by reference, so both must outlive every later status
        // change; it reads the new text back through get() each time it is called.
        app.status_var.observe([&app, &seen] { seen.push_back(app.status_var.get()); });
        return seen;
    }
    static UiEvent progress(int current, int total) { return {ProgressPayload{current, total}}; }
    // With no failures given, done reports only a photo count; the output folder is fixed at
    // "/out", which the summary box text below expects.
    static UiEvent done(int photos, std::vector<PhotoFailure> failed = {}) {
        return {DonePayload{std::move(failed), photos, "/out"}};
    }
};

TEST_F(PumpTest, OneRunAppliesEveryQueuedProgressInOrder) {
    const auto app = make_app();
    // QProgressBar ignores a value outside its range, so the range must cover 3 for the final
    // value to stick.
    app->progress->setRange(0, 3);
    std::vector<std::string> seen;
    record_status(*app, seen);
    for (int i = 1; i <= 3; ++i) app->events->post(progress(i, 3));
    // One call has to take all three queued events, not one per call, for the recorded list to
    // hold three texts.
    app->_handle_events();
    EXPECT_EQ(seen, (std::vector<std::string>{"正在处理 1/3…", "正在处理 2/3…", "正在处理 3/3…"}));
    EXPECT_EQ(app->progress->value(), 3);
    EXPECT_FALSE(app->events->try_take()) << "the queue is drained";
    // The pump is expected to be armed again once the queue is empty.
    EXPECT_TRUE(app->event_pump_armed());
}

TEST_F(PumpTest, StalePreviewIsSkippedAndDoneAfterItHandled) {
    const auto app = make_app();
    app->generate_button->setEnabled(false);
    // The current token is 5, so the preview posted with token 4 is stale.
    app->preview_token = 5;
    PreviewPayload stale;
    stale.token = 4;
    // The error would raise a dialog if the preview were handled; only the done box is expected
    // below, so the preview must be dropped.
    stale.error = Error("too late");
    app->events->post({std::move(stale)});
    app->events->post(done(2));
    app->_handle_events();
    EXPECT_TRUE(app->generate_button->isEnabled());
    EXPECT_EQ(app->status_var.get(), "完成：成功 2 张，失败 0 张。");
    // Exactly one box, the done summary, proves the stale preview's error produced none.
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, QStringLiteral("已生成 2 张照片。\n输出目录：\n/out"));
}

TEST_F(PumpTest, FailingHandlersDoNotStopThePump) {
    const auto app = make_app();
    app->generate_button->setEnabled(false);
    // The first summary box cannot be made, so that "done" fails half-way.
    dialogs_.failing_boxes = 1;
    // The first done fails when its box cannot be made, yet the progress and the second done
    // queued after it must still be handled.
    app->events->post(done(3));
    app->events->post(progress(1, 1));
    app->events->post(done(1, {{"a.jpg", Error("cannot read")}}));
    app->_handle_events();
    EXPECT_EQ(app->progress->value(), 1);
    EXPECT_TRUE(app->generate_button->isEnabled());
    // The status shows the last done handled: no photos framed and one failure.
    EXPECT_EQ(app->status_var.get(), "完成：成功 0 张，失败 1 张。");
    // Only the warning from the second done is recorded, since the first done's box was never
    // made.
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "warning");
    EXPECT_EQ(dialogs_.boxes[0].text, QStringLiteral("以下文件未能处理：\na.jpg: cannot read"));
    EXPECT_TRUE(app->event_pump_armed()) << "the next run is armed after a failure too";
}

TEST(DispatchUiEvent, RoutesByPayloadAndToken) {
    struct Case {
        const char* name;
        UiPayload payload;
        std::string_view kind;
        std::string handled_by;  // empty: none
    };
    // Token 9 matches the current token passed to dispatch_ui_event below; 8 does not, so that
    // preview is stale.
    PreviewPayload current;
    current.token = 9;
    PreviewPayload old;
    old.token = 8;
    Case cases[] = {
        {"progress", ProgressPayload{1, 2}, "progress", "progress"},
        {"current preview", std::move(current), "preview", "preview"},
        {"stale preview", std::move(old), "preview", ""},
        {"done", DonePayload{}, "done", "done"},
    };
    for (Case& c : cases) {
        std::string handled_by;
        // Handlers are rebuilt for each case and write their kind into handled_by, so a case where
        // none runs leaves it empty.
        const UiEventHandlers handlers{[&](ProgressPayload&) { handled_by = "progress"; },
                                       [&](PreviewPayload&) { handled_by = "preview"; },
                                       [&](DonePayload&) { handled_by = "done"; }};
        UiEvent event{std::move(c.payload)};
        EXPECT_EQ(event.kind(), c.kind) << c.name;
        // dispatch_ui_event returns true only when a handler ran, which here means handled_by is
        // not empty.
        EXPECT_EQ(dispatch_ui_event(event, 9, handlers), !c.handled_by.empty()) << c.name;
        EXPECT_EQ(handled_by, c.handled_by) << c.name;
    }
}

}  // namespace
}  // namespace ovanta::testing
