// The photo list and the output folder: adding, clearing, choosing and opening.

#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <system_error>

#include "app/ovanta_app.h"
#include "app/paths.h"
#include "core/strings.h"
#include "framing/photo_list.h"

namespace ovanta {

void OvantaApp::_add_paths(const std::vector<std::filesystem::path>& paths) {
    _add_new_photos(new_photos(files, paths));
}

void OvantaApp::_add_new_photos(const std::vector<std::filesystem::path>& added) {
    const int first_new = static_cast<int>(files.size());
    for (const std::filesystem::path& photo : added) {
        files.push_back(photo);
        file_list->addItem(path_qstring(photo));
    }
    if (!added.empty() && output_var.get().empty()) {
        output_var.set(path_utf8(default_output_folder(added.front().parent_path())));
    }
    if (!added.empty() && file_list->selectedItems().isEmpty()) {
        {
            // A selection made here is not the user's: it notifies nothing,
            // and the preview is asked for below instead.
            const QSignalBlocker quiet(file_list);
            file_list->setCurrentRow(first_new, QItemSelectionModel::ClearAndSelect);
        }
        file_list->scrollToItem(file_list->item(first_new));
        QTimer::singleShot(0, this, [this] { _request_preview(); });
    }
    status_var.set(added_status(static_cast<int>(files.size())));
}

void OvantaApp::add_files() {
    const QStringList chosen =
        dialogs_.open_files(this, tr_text(text::CHOOSE_PHOTOS_TITLE),
                            {{tr_text(text::IMAGE_FILTER_NAME), text::IMAGE_FILTER_PATTERNS},
                             {tr_text(text::ALL_FILTER_NAME), text::ALL_FILTER_PATTERNS}});
    std::vector<std::filesystem::path> paths;
    for (const QString& file : chosen) paths.push_back(qstring_path(file));
    _add_paths(paths);
}

void OvantaApp::add_folder() {
    const std::optional<QString> chosen =
        dialogs_.choose_folder(this, tr_text(text::CHOOSE_PHOTO_FOLDER_TITLE));
    if (!chosen) return;
    const std::filesystem::path folder = qstring_path(*chosen);
    std::vector<std::filesystem::path> listed;
    try {
        listed = folder_files(folder);
    } catch (const std::exception&) {
        return;  // an unreadable folder adds nothing and says nothing
    }
    _add_paths(listed);
    if (output_var.get().empty()) {
        output_var.set(path_utf8(default_output_folder(normalised_photo_path(folder))));
    }
}

void OvantaApp::_add_dropped(const std::vector<std::filesystem::path>& dropped) {
    // What cannot be added (a path gone, a folder that cannot be listed, a
    // file that is no photo) is left out without a word, as the choosers do.
    const OfferedPhotos offered = offered_photos(dropped, files);
    _add_new_photos(offered.photos);
    // As with the folder chooser: a dropped folder proposes its output folder
    // even when it held no new photo.
    if (output_var.get().empty() && !offered.folders.empty()) {
        output_var.set(path_utf8(default_output_folder(offered.folders.front())));
    }
}

void OvantaApp::clear_files() {
    files.clear();
    photo_palettes.clear();
    exif_captions.clear();
    {
        const QSignalBlocker quiet(file_list);
        file_list->clear();
    }
    // A render under way now carries an old token and is dropped on arrival.
    ++preview_token;
    preview_worker->drop_pending();
    _forget_shown_preview();
    _cancel_color_pick();
    preview_status_var.set(tr_utf8(text::PREVIEW_EMPTY));
    status_var.set(tr_utf8(text::LIST_CLEARED));
}

void OvantaApp::choose_output() {
    const std::optional<QString> chosen =
        dialogs_.choose_folder(this, tr_text(text::CHOOSE_OUTPUT_TITLE));
    if (chosen) output_var.set(chosen->toStdString());
}

void OvantaApp::open_output_folder() {
    const std::string folder_text = trimmed(output_var.get());
    if (folder_text.empty()) {
        dialogs_.information(this, APP_TITLE, tr_text(text::OUTPUT_NOT_CHOSEN));
        return;
    }
    const std::filesystem::path folder = utf8_path(folder_text);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        dialogs_.information(this, APP_TITLE, tr_text(text::OUTPUT_MISSING));
        return;
    }
    if (const std::optional<QString> failure = dialogs_.open_folder(folder)) {
        dialogs_.error(this, APP_TITLE, open_folder_failed(*failure));
    }
}

}  // namespace ovanta
