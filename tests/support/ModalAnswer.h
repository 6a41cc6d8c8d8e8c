#pragma once
// Answering the modal windows a call under test opens. Such a window runs its
// own event loop inside the call; a timer of the test looks at the active
// modal window from inside that loop and answers it. The wait is bounded: a
// window the answer left open fails the test after a time and is closed, so
// the call returns instead of hanging.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace modalanswer {

constexpr int kWaitMs = 20000;

// While it lives, gives each modal window that opens to `answer` once. A
// window still open kWaitMs after it was answered fails the test and is closed.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        // The first look on the first pass of the window's event loop, before
        // any other timer of the test can answer it; then every 10 ms.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_timer.setInterval(10);
            look();
        });
        m_timer.start(0);
        ++alive();
    }
    ~ModalAnswer() { --alive(); }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Whether a test is answering now: a catch-all closer of the test program
    // stands aside meanwhile.
    static bool answering() { return alive() > 0; }

    // How many modal windows were answered.
    int answered() const { return m_count; }

private:
    static int& alive()
    {
        static int count = 0;
        return count;
    }

    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            m_last = nullptr; // the same dialog shown again is a new question
            return;
        }
        if (modal != m_last) {
            m_last = modal;
            m_clock.start();
            ++m_count;
            m_answer(modal);
            return;
        }
        if (m_clock.elapsed() < kWaitMs)
            return;
        ADD_FAILURE() << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString()
                      << "\" still open " << kWaitMs << " ms after it was answered";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        m_clock.start();
    }

    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<QWidget> m_last;
    int m_count = 0;
};

// Runs `call`, giving each modal window it opens to `answer`; returns how many
// were answered.
template <typename Call>
int answering(std::function<void(QWidget*)> answer, Call call)
{
    ModalAnswer modal(std::move(answer));
    call();
    return modal.answered();
}

// An answer that presses `button` of a message box, its text kept in `text`;
// any other window, or a box without that button, fails the test.
inline std::function<void(QWidget*)> pressing(QMessageBox::StandardButton button, QString* text = nullptr)
{
    return [button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        if (text)
            *text = box->text();
        QAbstractButton* pressed = box->button(button);
        ASSERT_NE(pressed, nullptr) << box->text().toStdString();
        pressed->click();
    };
}

} // namespace modalanswer
