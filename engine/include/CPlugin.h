#pragma once

#include "IDisposable.h"
#include "KanvelGlobal.h"

#include <QList>
#include <QString>

#include <memory>

class CPluginInfo;

// Base of every loadable module (the framework's plug-in object and each
// detector plug-in). A plug-in library exports an extern "C" factory without
// arguments that returns a new object of its subclass; the module's descriptor
// names that factory. The engine calls start() right after the factory,
// stop() on the framework's object only, and dispose() on all of them at exit.
class KANVEL_EXPORT CPlugin : public IDisposable
{
    friend class CKanvel;

public:
    CPlugin();
    CPlugin(const CPlugin& other);
    CPlugin& operator=(const CPlugin& other);
    virtual ~CPlugin();

    // Default does nothing.
    virtual void executeCmdArgs(QList<QString>* args);

protected:
    // Default does nothing.
    void dispose() override;
    // 1 on success. A framework object returning 0 from start() stops the engine.
    virtual int stop() = 0;
    virtual int start() = 0;

private:
    void setPluginInfo(CPluginInfo* info);

    CPluginInfo* m_pPluginInfo;
    // Shared by copies; nothing in the system fills it.
    std::shared_ptr<QList<QString>> m_pList;
};
