/*
 * Puts the finder's message boxes, dialogs, file choosers and program starts behind static calls
 * that first look for an installed handler. A handler that is set gets the request and the Qt
 * window or process is skipped; with none, the call goes on to the real thing. The handlers are
 * process-wide state reached through the accessor functions below, so a handler has to be set
 * before the call it should answer. Apart from this, an event filter corrects the cursor position
 * in empty masked fields.
 */
#include "FinderUi.h"

#include <CLogger.h>

#include <QDialog>
#include <CFileDialog.h>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>
#include <memory>

namespace {
// The static inside the function is built on first use, so a handler can be set at any time. An
// empty std::function tests false, which means "no handler".
FinderUi::MessageHandler& messageHandler()
{
    static FinderUi::MessageHandler h;
    return h;
}
FinderUi::DialogHandler& dialogHandler()
{
    static FinderUi::DialogHandler h;
    return h;
}
FinderUi::FileHandler& fileHandler()
{
    static FinderUi::FileHandler h;
    return h;
}
FinderUi::LaunchHandler& launchHandler()
{
    static FinderUi::LaunchHandler h;
    return h;
}

// A click places the cursor where it lands: in an empty masked field that is
// its end, beyond the last part, where typing either fills only the last part
// or is refused.
class EmptyMaskAtFront : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The press has already moved the cursor, so the release is the moment to correct it. A
        // selection made by dragging is left alone, since setting the cursor would clear it.
        if (edit && e->type() == QEvent::MouseButtonRelease && !edit->hasSelectedText()) {
            const QString text = edit->text();
            // The mask's separators stay in the text: "..." counts as empty and moves the cursor,
            // "1..." does not.
            if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
                edit->setCursorPosition(0);
        }
        // The event goes on to the field, which still needs it.
        return false;
    }
};
} // namespace

void FinderUi::startEmptyMaskAtFront(QLineEdit* edit)
{
    // The field owns its filter, so both go together. Each call adds another filter; one call per
    // field is enough.
    edit->installEventFilter(new EmptyMaskAtFront(edit));
}

QMessageBox::StandardButton FinderUi::message(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    // The handler sees neither the parent nor the button set, so it must itself return a button
    // that the caller expects.
    if (messageHandler())
        return messageHandler()(Shown{icon, title, text, defaultButton});
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Information: qtIcon = QMessageBox::Information; break;
    case Warning: qtIcon = QMessageBox::Warning; break;
    case Question: qtIcon = QMessageBox::Question; break;
    case NoIcon: break;
    }
    QMessageBox box(qtIcon, title, text, buttons, parent);
    // Texts carry names from the network (sensor names): never markup or links.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

int FinderUi::exec(QDialog* dialog)
{
    if (dialogHandler())
        return dialogHandler()(dialog);
    return dialog->exec();
}

QString FinderUi::existingDirectory(QWidget* parent, const QString& caption, const QString& start)
{
    if (fileHandler())
        return fileHandler()(ExistingDirectory, caption, start);
    return CFileDialog::getExistingDirectory(parent, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString FinderUi::saveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter)
{
    if (fileHandler())
        return fileHandler()(SaveFile, caption, proposed);
    return CFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

QString FinderUi::openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (fileHandler())
        return fileHandler()(OpenFile, caption, start);
    return CFileDialog::getOpenFileName(parent, caption, start, filter);
}

bool FinderUi::startDetached(const QString& program, const QStringList& arguments, const QString& folder,
                             const QProcessEnvironment& environment)
{
    if (launchHandler())
        return launchHandler()(Launch{program, arguments, folder, environment});
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // The child gets its own environment; the finder's stays as it is.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // A detached child outlives the local QProcess. The result covers the start only, not how the
    // program ends.
    const bool ok = process.startDetached();
    if (!ok)
        CLogger::displayMessage(QStringLiteral("Could not start %1").arg(program), QStringLiteral("LOG_EXCEPTION"));
    return ok;
}

void FinderUi::run(const QString& program, const QStringList& arguments, const QString& folder, QObject* context,
                   const Finished& done)
{
    // With a handler, `done` is not called and the handler's result is dropped.
    if (launchHandler()) {
        launchHandler()(Launch{program, arguments, folder, QProcessEnvironment()});
        return;
    }
    constexpr int kKeep = 64 * 1024;
    // As a child of `context` the process is destroyed with it, and the connections below end with
    // the process.
    auto* process = new QProcess(context);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(folder);
    // Shared ownership, because the lambdas fill these buffers after run() has returned.
    auto out = std::make_shared<QByteArray>();
    auto err = std::make_shared<QByteArray>();
    // With 65,000 bytes held, a piece of 1,000 adds only 536. Output past the limit is still read,
    // then dropped, so it doesn't pile up in the process object.
    const auto keep = [](QByteArray& into, const QByteArray& more) {
        if (into.size() < kKeep)
            into += more.left(kKeep - into.size());
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, out, keep] { keep(*out, process->readAllStandardOutput()); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [process, err, keep] { keep(*err, process->readAllStandardError()); });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [process, out, err, keep, done](int code, QProcess::ExitStatus status) {
                         keep(*out, process->readAllStandardOutput());
                         keep(*err, process->readAllStandardError());
                         // Deletion waits for the event loop because this runs inside the
                         // process's own signal.
                         process->deleteLater();
                         done(status == QProcess::NormalExit, code, *out, *err);
                     });
    // A crash also emits finished, which reports it; a failed start does not. Passing only
    // FailedToStart keeps `done` to one call per run.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, program, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        CLogger::displayMessage(QStringLiteral("Could not start %1").arg(program), QStringLiteral("LOG_EXCEPTION"));
        process->deleteLater();
        done(false, -1, QByteArray(), QByteArray());
    });
    // Started last, so that an early failure finds its connection in place.
    process->start();
}

void FinderUi::setMessageHandler(const MessageHandler& handler)
{
    // Setting an empty handler brings the real message boxes back.
    messageHandler() = handler;
}
void FinderUi::setDialogHandler(const DialogHandler& handler)
{
    dialogHandler() = handler;
}
void FinderUi::setFileHandler(const FileHandler& handler)
{
    fileHandler() = handler;
}
void FinderUi::setLaunchHandler(const LaunchHandler& handler)
{
    launchHandler() = handler;
}
