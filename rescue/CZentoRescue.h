#pragma once

#include <SensorInfo.h>

#include <QObject>
#include <QStringList>

#include <functional>

// The rescue program: started without arguments it shows the rescue dialog;
// with arguments it stays on the console, answers the first valid sensor
// request with its default settings and ends. It owns the program's singletons
// (dialog, data manager, settings) and deletes them in that order.
class CZentoRescue : public QObject
{
    Q_OBJECT

public:
    explicit CZentoRescue(QObject* parent = nullptr);
    ~CZentoRescue() override;

    // True when the event loop should run; `args` includes the program name.
    bool parseArgs(const QStringList& args);
    bool parseArgs(int argc, const char* const* argv);
    // Exit status when parseArgs returned false: 0 after "-help", 2 after
    // invalid arguments (a failure never ends with the status of success).
    int argumentStatus() const { return m_argumentStatus; }
    void start();

    // A graphical application runs the dialog mode.
    static bool isDialogMode();
    // An information box over the dialog, or a line on standard output in
    // console mode. `title` empty: "m_ZentoRescue".
    static void showMessage(const QString& text, const QString& title = QString());
    // Takes the messages instead of showing them (tests); an empty function restores.
    static void setMessageHandler(const std::function<void(const QString& text)>& handler);
    static QString usageText();

public slots:
    void onSensorDataReceived(const SensorInfo& info);

private:
    bool m_answered = false;
    int m_argumentStatus = 0;
};
