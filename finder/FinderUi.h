#pragma once

#include <QMessageBox>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

class QDialog;
class QLineEdit;
class QObject;
class QWidget;

// The finder's modal interactions and process starts go through here, so that
// tests can answer message boxes, dialogs and file choosers and record the
// programs the finder would start.
class FinderUi
{
public:
    enum Icon { Information, Warning, Question, NoIcon };
    struct Shown
    {
        Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    using MessageHandler = std::function<QMessageBox::StandardButton(const Shown&)>;
    using DialogHandler = std::function<int(QDialog*)>;
    enum FileKind { ExistingDirectory, SaveFile, OpenFile };
    using FileHandler = std::function<QString(FileKind, const QString& caption, const QString& start)>;
    struct Launch
    {
        QString program;
        QStringList arguments;
        QString folder;
        // Empty: the child inherits the finder's environment.
        QProcessEnvironment environment;
    };
    using LaunchHandler = std::function<bool(const Launch&)>;

    static QMessageBox::StandardButton message(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // Runs a dialog modally (exec) unless a handler answers for it.
    static int exec(QDialog* dialog);
    static QString existingDirectory(QWidget* parent, const QString& caption, const QString& start);
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter);
    static QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
    // Starts a program as a separate process with an argument list (never a
    // shell string); false when it could not be started.
    static bool startDetached(const QString& program, const QStringList& arguments, const QString& folder,
                              const QProcessEnvironment& environment = QProcessEnvironment());

    using Finished = std::function<void(bool finished, int exitCode, const QByteArray& out, const QByteArray& err)>;
    // Runs a program with an argument list while the event loop goes on; `done`
    // gets the outcome (finished false: it could not start or crashed) and the
    // first 64 KiB of each output. Nothing is called once `context` is gone.
    // With a launch handler set, the start is only handed to it.
    static void run(const QString& program, const QStringList& arguments, const QString& folder, QObject* context,
                    const Finished& done);

    // An address field with an input mask: a click into it while it holds no
    // digit puts the cursor at its start, where typing fills the first part.
    static void startEmptyMaskAtFront(QLineEdit* edit);

    static void setMessageHandler(const MessageHandler& handler);
    static void setDialogHandler(const DialogHandler& handler);
    static void setFileHandler(const FileHandler& handler);
    static void setLaunchHandler(const LaunchHandler& handler);
};
