#ifndef OVANTA_APP_PHOTO_LIST_BOX_H_
#define OVANTA_APP_PHOTO_LIST_BOX_H_

#include <QListWidget>

namespace ovanta {

// The photo list: one row selected at a time, and once a row is selected the
// user cannot leave the list without one. A click on another row or the
// keyboard moves the selection; a click on the empty space below the rows, a
// Ctrl+click or Ctrl+Space on the selected row leave it as it is. The program
// still selects and clears freely (adding photos, clearing the list).
// Window thread only.
class PhotoListBox : public QListWidget {
    Q_OBJECT

public:
    explicit PhotoListBox(QWidget* parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

}  // namespace ovanta

#endif  // OVANTA_APP_PHOTO_LIST_BOX_H_
