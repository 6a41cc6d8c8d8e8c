#pragma once
// The tool entry every alignment page shares, on the kit's entry base. An
// alignment page differs from a detector page: it shows the alignment list
// (2), sets only its help page when it comes up and binds the alignment it
// shows then, and it makes its tab host before binding or uploading. The
// framework places the tab host and the result view and keeps them.
#include <CKitToolEntry.h>

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CJob.h>

template <class Host>
class CAlignmentToolEntry : public PluginKit::CKitToolEntry<Host>
{
    using Base = PluginKit::CKitToolEntry<Host>;

public:
    bool activate() override
    {
        CDalvin::getInstance()->setHelp(QString::fromLatin1(this->row().helpPage));
        if (CDetectorInfo* alignment = pageAlignment())
            updateData(alignment);
        return true;
    }
    int showDetectorList() override { return 2; }
    bool isAlignmentDetector() override { return true; }
    using Base::updateData;
    void updateData(CDetectorInfo* info) override { host()->updateData(info, false); }
    void uploadData() override { host()->uploadData(); }

protected:
    explicit CAlignmentToolEntry(const PluginKit::DetectorRow& row) : Base(row, Base::Widgets::OwnedByFramework) {}

    // The alignment the page binds when it comes up: the one the framework
    // handed over (a job may hold several), else the active job's alignment.
    virtual CDetectorInfo* pageAlignment()
    {
        if (this->m_pDetectorInfo)
            return this->m_pDetectorInfo;
        CJob* job = CDalvin::getInstance()->activeJob();
        return job ? job->alignmentDetectorInfo() : nullptr;
    }
    Host* host()
    {
        this->widget();
        return this->m_pWidget;
    }
};
