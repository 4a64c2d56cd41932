// EditorFixture: a started editor window over a temporary directory and settings store.
#pragma once

#include "editor/SourceEdit.h"
#include "editor/frmvok.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace voklink::testing {

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid() && workDir.isValid());
        previousDirectory = QDir::currentPath();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        editor = std::make_unique<frmvok>(dialogs, workDir.path());
        editor->Load();
    }

    void TearDown() override {
        editor.reset();
        QDir::setCurrent(previousDirectory);
    }

    // A file in the temporary directory holding these bytes; returns its full path.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        QString path = workDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray ReadBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::string Title() const { return editor->Title().toStdString(); }
    QString Text() const { return editor->src_code->toPlainText(); }

    // Puts the text in the editor as typed and places the selection (editor positions).
    void TypeText(const QString& text, int start = -1, int length = 0) {
        editor->src_code->setPlainText(text);
        QTextCursor cursor = editor->src_code->textCursor();
        cursor.setPosition(start < 0 ? static_cast<int>(text.size()) : start);
        cursor.setPosition(cursor.position() + length, QTextCursor::KeepAnchor);
        editor->src_code->setTextCursor(cursor);
    }

    QTemporaryDir settingsDir;
    QTemporaryDir workDir;
    QString previousDirectory;
    RecordingDialogs dialogs;
    std::unique_ptr<frmvok> editor;
};

} // namespace voklink::testing
