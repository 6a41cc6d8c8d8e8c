#pragma once

#include <QtGlobal>

// A loopback port that never answers. NeverConnects: a listener with a full
// accept queue, so a client's connection attempt runs into its time-out.
// NeverReads: connections complete but nothing is read from them, so a
// client's writes stop once the socket buffers are full (a hung peer).
class CUnansweredPort
{
public:
    enum class Kind { NeverConnects, NeverReads };
    explicit CUnansweredPort(Kind kind = Kind::NeverConnects);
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
