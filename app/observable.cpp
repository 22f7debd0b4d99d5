#include "app/observable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>

namespace ovanta {

void bind(ObservableBool& value, QCheckBox* box) {
    box->setChecked(value.get());
    value.observe([&value, box] {
        if (box->isChecked() == value.get()) return;
        const QSignalBlocker quiet(box);
        box->setChecked(value.get());
    });
    // toggled also fires for setChecked, which the blocker above silences, so
    // only the user's clicks arrive here.
    QObject::connect(box, &QCheckBox::toggled, box, [&value](bool checked) { value.set(checked); });
}

void bind(ObservableText& value, QLineEdit* entry, ShowWritten show) {
    const auto show_written = [entry, show](const QString& text) {
        entry->setText(text);
        if (show == ShowWritten::FromStart) entry->setCursorPosition(0);
    };
    show_written(QString::fromStdString(value.get()));
    value.observe([&value, entry, show_written] {
        const QString text = QString::fromStdString(value.get());
        if (entry->text() != text) show_written(text);
    });
    // textEdited is the user's typing only; the program's setText above does
    // not come back as a second write.
    QObject::connect(entry, &QLineEdit::textEdited, entry,
                     [&value](const QString& text) { value.set(text.toStdString()); });
}

void bind(ObservableText& value, QLabel* label) {
    label->setText(QString::fromStdString(value.get()));
    value.observe([&value, label] { label->setText(QString::fromStdString(value.get())); });
}

}  // namespace ovanta
