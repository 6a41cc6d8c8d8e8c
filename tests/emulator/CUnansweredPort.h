#pragma once

#include <QtGlobal>

// A loopback port whose connections never complete: a listener with a full
// accept queue, so a client's connection attempt runs into its time-out.
class CUnansweredPort
{
public:
    CUnansweredPort();
    ~CUnansweredPort();
    CUnansweredPort(const CUnansweredPort&) = delete;
    CUnansweredPort& operator=(const CUnansweredPort&) = delete;

    bool isValid() const { return m_port != 0; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
