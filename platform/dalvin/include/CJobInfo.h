/*
 * Keeps a job's name, resolution code and trigger mode; the setters store values unchecked and
 * signal nothing.
 */
#pragma once
#include "Dalvin_global.h"
#include <QString>

// Job-level settings kept beside the detector list.
class DALVIN_EXPORT CJobInfo
{
public:
    CJobInfo();
    // Virtual because CJob owns its settings through a CJobInfo pointer, possibly to a derived
    // class.
    virtual ~CJobInfo();
    virtual void setDefaults();

    QString name() const { return m_strName; }
    void setName(const QString& name) { m_strName = name; }
    // One-byte image resolution code (see CDalvinUtils::resolutionSize).
    unsigned char resolution() const { return m_ucResolution; }
    // A wider integer keeps only its low eight bits: 256 arrives as 0.
    void setResolution(unsigned char code) { m_ucResolution = code; }
    int triggerMode() const { return m_nTriggerMode; }
    void setTriggerMode(int mode) { m_nTriggerMode = mode; }

protected:
    QString m_strName;
    unsigned char m_ucResolution = 0;
    int m_nTriggerMode = 0;
};
