#pragma once
#include "Dalvin_global.h"
#include <QObject>
#include <QString>

// Primary base of detector instances: copy operations between instances of
// the same detector and the identity of the instance.
class DALVIN_EXPORT IImageProcessingHandler : public QObject
{
    Q_OBJECT
public:
    explicit IImageProcessingHandler(QObject* parent = nullptr);
    ~IImageProcessingHandler() override;

    // Copies the detector parameters of another instance of the same detector.
    virtual void setDataFromInstance(IImageProcessingHandler* other, int flags);
    // Copies the result members of another instance's algorithm.
    virtual void setResultDataFromInstance(IImageProcessingHandler* other);
    virtual QString handlerId() const;
    virtual bool isDuplicate(QString name);
    virtual bool isJob() const;
    virtual bool isDetector() const;

protected:
    QString m_strHandlerId;
};
