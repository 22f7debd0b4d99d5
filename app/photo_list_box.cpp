#include "app/photo_list_box.h"

namespace ovanta {

PhotoListBox::PhotoListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags PhotoListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // Nowhere to select (empty space): keep what is selected.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    // Ctrl on the selected row would deselect (or toggle) it: select it again
    // instead, so that the list keeps its one row.
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
}

}  // namespace ovanta
