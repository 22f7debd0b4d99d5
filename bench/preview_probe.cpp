// Preview figures on a 6000 x 4000 JPEG, against libjpeg-turbo's djpeg of the
// same file in the same run:
//   - first preview (no palette yet: full decode and palette analysis) and a
//     later preview (palette known: DCT-scaled decode), each from the request
//     to the framed preview image ready for the window, through the real
//     preview worker; and the same through the window up to the image on
//     screen (this includes waiting for the 80 ms event pump);
//   - the window thread's largest timer lag while a batch of such photos runs
//     with previews requested meanwhile;
//   - a later preview while a batch of such photos runs on two workers, with
//     the workers at normal priority and lowered as the window lowers them,
//     and the batch's own time with nobody previewing, both ways.
//   preview_probe [RUNS] [BATCH_PHOTOS]
// Runs offscreen; prints one line per figure.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_threads.h"
#include "app/dialogs.h"
#include "app/ovanta_app.h"
#include "app/thread_priority.h"
#include "bench/bench_photo.h"
#include "formats/jpeg_writer.h"
#include "framing/batch.h"
#include "preview/preview_render.h"
#include "preview/preview_worker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double median_command_seconds(const std::string& command, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::cerr << "failed: " << command << "\n";
            std::exit(1);
        }
        times.push_back(seconds_since(start));
    }
    return median(times);
}

// Request to result through the real worker protocol: thread start, render,
// shrink to 1400 x 1400.
double median_worker_seconds(ovanta::PreviewRequest request, int runs) {
    std::mutex mutex;
    std::condition_variable ready_changed;
    bool ready = false;
    const auto worker = ovanta::PreviewWorker::create([&](ovanta::PreviewRequest& r) {
        ovanta::PreviewPayload payload = ovanta::render_preview(r);
        if (payload.error) {
            std::cerr << "preview failed: " << payload.error->what() << "\n";
            std::exit(1);
        }
        std::lock_guard lock(mutex);
        ready = true;
        ready_changed.notify_all();
    });
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        worker->wait_idle(std::chrono::minutes(5));
        ready = false;
        const Clock::time_point start = Clock::now();
        worker->request(request);
        std::unique_lock lock(mutex);
        ready_changed.wait(lock, [&] { return ready; });
        times.push_back(seconds_since(start));
    }
    worker->wait_idle(std::chrono::minutes(5));
    return median(times);
}

class SilentDialogs : public ovanta::Dialogs {
public:
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString&) override {}
    void error(QWidget*, const QString&, const QString&) override {}
    QStringList open_files(QWidget*, const QString&,
                           const std::vector<ovanta::FileFilter>&) override {
        return {};
    }
    std::optional<QString> choose_folder(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> open_folder(const fs::path&) override { return std::nullopt; }
};

void run_until(const std::function<bool()>& done) {
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// One batch on two workers (lowered or not, as the window or the command line
// runs them); meanwhile, when `preview` is given, previews one after another
// on a thread of normal priority, as the preview worker renders them. Returns
// the batch's time and the previews that ran wholly inside it.
struct BatchFigures {
    double batch_seconds = 0;
    std::vector<double> previews;
};

BatchFigures batch_figures(const ovanta::BatchSnapshot& batch, bool lowered,
                           const ovanta::PreviewRequest* preview) {
    std::atomic<bool> done{false};
    ovanta::BatchCallbacks callbacks;
    if (lowered) callbacks.on_worker_start = ovanta::lower_current_thread_priority;
    const Clock::time_point start = Clock::now();
    std::thread coordinator([&] {
        ovanta::run_batch(batch, 2, callbacks);
        done = true;
    });
    BatchFigures figures;
    if (preview != nullptr) {
        // The workers have started decoding by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        while (!done) {
            const Clock::time_point preview_start = Clock::now();
            const ovanta::PreviewPayload payload = ovanta::render_preview(*preview);
            if (payload.error) {
                std::cerr << "preview failed: " << payload.error->what() << "\n";
                std::exit(1);
            }
            if (!done) figures.previews.push_back(seconds_since(preview_start));
        }
    }
    coordinator.join();
    figures.batch_seconds = seconds_since(start);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int batch_photos = argc > 2 ? std::atoi(argv[2]) : 4;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const fs::path work =
        fs::temp_directory_path() / ("ovanta-preview-probe-" + std::to_string(::getpid()));
    fs::create_directories(work / "photos");
    const fs::path photo = work / "photos" / "photo00.jpg";
    ovanta::write_jpeg(photo, ovanta::bench::photo_like(6000, 4000, 3), {});
    for (int i = 1; i < batch_photos; ++i)
        fs::copy_file(photo, work / "photos" / ("photo0" + std::to_string(i) + ".jpg"));

    const std::string quoted = "'" + photo.string() + "'";
    const double djpeg_full = median_command_seconds("djpeg -outfile /dev/null " + quoted, runs);
    const double djpeg_half =
        median_command_seconds("djpeg -scale 1/2 -outfile /dev/null " + quoted, runs);

    ovanta::PreviewRequest first;
    first.source = photo;
    first.choices.template_id = "classic";
    const ovanta::PreviewPayload analysed = ovanta::render_preview(first);
    ovanta::PreviewRequest later = first;
    later.palette_override = analysed.colors;
    later.caption_override = analysed.caption;
    const double first_s = median_worker_seconds(first, runs);
    const double later_s = median_worker_seconds(later, runs);

    std::cout << "djpeg full            " << djpeg_full << " s\n"
              << "djpeg -scale 1/2      " << djpeg_half << " s\n"
              << "first preview         " << first_s << " s  (x" << first_s / djpeg_full
              << " of djpeg full; goal 1.8)\n"
              << "later preview         " << later_s << " s  (x" << later_s / djpeg_half
              << " of djpeg 1/2; goal 1.8)\n";

    // Through the window: request to image on screen, pump included.
    SilentDialogs dialogs;
    ovanta::OvantaApp app(dialogs);
    app.show();
    app._add_paths({photo});
    run_until([&] { return app.preview_photo.has_value(); });  // the first, computing the palette
    std::vector<double> screen;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        app._request_preview();
        run_until([&] { return app.preview_photo.has_value(); });
        screen.push_back(seconds_since(start));
    }
    {
        std::vector<double> display;
        for (int i = 0; i < runs; ++i) {
            const Clock::time_point start = Clock::now();
            app._display_preview();
            display.push_back(seconds_since(start) * 1000);
        }
        std::vector<double> resized;  // after a size change: resampled on the window thread
        app.preview_fitted.reset();
        for (int i = 0; i < runs; ++i) {
            const Clock::time_point start = Clock::now();
            app._display_preview();
            resized.push_back(seconds_since(start) * 1000);
        }
        std::cout << "display on the window thread: fitted by the worker " << median(display)
                  << " ms, after a size change " << median(resized) << " ms ("
                  << app.preview_result->width() << "x" << app.preview_result->height() << " to "
                  << app.preview_display_rect->width << "x" << app.preview_display_rect->height
                  << ")\n";
    }
    std::cout << "later preview, request to screen (80 ms pump included) " << median(screen)
              << " s\n";

    // Window-thread lag while a batch runs and previews are asked for: a 5 ms
    // repeating timer, its largest delay beyond its period. The batch is the
    // window's own (workers lowered), alternated with the same batch on
    // workers at normal priority, as the window ran it before.
    app.output_var.set((work / "out").string());
    for (int i = 1; i < batch_photos; ++i)
        app._add_paths({work / "photos" / ("photo0" + std::to_string(i) + ".jpg")});
    const auto start_batch = [&](bool lowered) {
        if (lowered) {
            app.generate();
            return;
        }
        app.generate_button->setEnabled(false);
        ovanta::BatchSnapshot snapshot;
        snapshot.files = app.files;
        snapshot.output_dir = work / "out";
        snapshot.palette_overrides = app.photo_palettes;
        ovanta::start_batch_thread([snapshot, events = app.events] {
            ovanta::BatchCallbacks callbacks;
            callbacks.on_progress = [&](int current, int total) {
                events->post({ovanta::ProgressPayload{current, total}});
            };
            callbacks.on_done = [&](const std::vector<ovanta::PhotoFailure>& failed) {
                const int count = static_cast<int>(snapshot.files.size());
                events->post({ovanta::DonePayload{failed, count, ""}});
            };
            ovanta::run_batch(snapshot, 2, callbacks);
        });
    };
    constexpr int PROBE_MS = 5;
    std::vector<double> lags[2];
    std::vector<double> batch_times[2];
    for (int round = 0; round < std::min(runs, 3); ++round) {
        for (const bool lowered : {true, false}) {
            double worst_lag_ms = 0;
            Clock::time_point last = Clock::now();
            QTimer probe;
            probe.setTimerType(Qt::PreciseTimer);
            QObject::connect(&probe, &QTimer::timeout, [&] {
                const Clock::time_point now = Clock::now();
                const double lag =
                    std::chrono::duration<double, std::milli>(now - last).count() - PROBE_MS;
                worst_lag_ms = std::max(worst_lag_ms, lag);
                last = now;
            });
            QTimer browse;  // the user clicking through the list meanwhile
            int row = 0;
            QObject::connect(&browse, &QTimer::timeout, [&] {
                row = (row + 1) % app.file_list->count();
                app.file_list->setCurrentRow(row);  // a user selection: asks for a preview
            });
            const Clock::time_point batch_start = Clock::now();
            start_batch(lowered);
            last = Clock::now();
            probe.start(PROBE_MS);
            browse.start(700);
            run_until([&] { return app.generate_button->isEnabled(); });
            probe.stop();
            browse.stop();
            batch_times[lowered].push_back(seconds_since(batch_start));
            lags[lowered].push_back(worst_lag_ms);
            app.preview_worker->wait_idle(std::chrono::minutes(5));
            ovanta::join_batch_threads();
        }
    }
    for (const bool lowered : {true, false}) {
        std::cout << "batch of " << batch_photos << " photos with previews every 0.7 s, workers "
                  << (lowered ? "lowered: " : "at normal priority: ")
                  << median(batch_times[lowered]) << " s; window thread worst timer lag "
                  << median(lags[lowered]) << " ms (goal 30)\n";
    }

    app.preview_worker->wait_idle(std::chrono::minutes(5));
    ovanta::join_batch_threads();

    // A later preview during a batch, against the same preview idle; the
    // batch alone, both ways. Conditions alternate run by run, so that the
    // machine's other load falls on both alike.
    ovanta::BatchSnapshot batch;
    for (int i = 0; i < batch_photos; ++i)
        batch.files.push_back(work / "photos" / ("photo0" + std::to_string(i) + ".jpg"));
    batch.palette_overrides[photo] = *analysed.colors;
    std::vector<double> idle_previews;
    std::vector<double> normal_previews;
    std::vector<double> lowered_previews;
    std::vector<double> normal_batch;
    std::vector<double> lowered_batch;
    for (int run = 0; run < runs; ++run) {
        for (const bool lowered : {false, true}) {
            batch.output_dir = work / ("out-" + std::to_string(run) + (lowered ? "-lowered" : ""));
            const BatchFigures alone = batch_figures(batch, lowered, nullptr);
            (lowered ? lowered_batch : normal_batch).push_back(alone.batch_seconds);
            fs::remove_all(batch.output_dir);
            const BatchFigures busy = batch_figures(batch, lowered, &later);
            std::vector<double>& previews = lowered ? lowered_previews : normal_previews;
            previews.insert(previews.end(), busy.previews.begin(), busy.previews.end());
            fs::remove_all(batch.output_dir);
        }
        const Clock::time_point start = Clock::now();
        ovanta::render_preview(later);
        idle_previews.push_back(seconds_since(start));
    }
    const double idle = median(idle_previews);
    std::cout << "later preview idle                      " << idle << " s\n";
    if (!normal_previews.empty() && !lowered_previews.empty()) {
        const double normal = median(normal_previews);
        const double lowered = median(lowered_previews);
        std::cout << "later preview during a batch, workers at normal priority " << normal
                  << " s (x" << normal / idle << " of idle; " << normal_previews.size()
                  << " previews)\n"
                  << "later preview during a batch, workers lowered          " << lowered << " s (x"
                  << lowered / idle << " of idle; goal 1.5; " << lowered_previews.size()
                  << " previews)\n";
    }
    std::cout << "batch of " << batch_photos << " photos alone: workers at normal priority "
              << median(normal_batch) << " s, lowered " << median(lowered_batch) << " s\n";

    fs::remove_all(work);
    return 0;
}
