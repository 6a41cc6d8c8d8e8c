#include "CUnansweredPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

CUnansweredPort::CUnansweredPort(Kind kind)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // backlog 0 admits one pending connection; the filler takes it, later SYNs are dropped
    const int backlog = kind == Kind::NeverReads ? 4 : 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listener, backlog) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    // never accepted: what a client sends stays in the pending connection's buffer
    if (kind == Kind::NeverReads) {
        m_port = ntohs(addr.sin_port);
        return;
    }
    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return;
    m_port = ntohs(addr.sin_port);
}

CUnansweredPort::~CUnansweredPort()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}
