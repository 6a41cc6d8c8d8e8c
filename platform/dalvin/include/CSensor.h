#pragma once
#include "Dalvin_global.h"
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class CJob;
class CImage;

// The sensor being configured (in simulation: images from files). Holds the
// active job and the current image, both as QImage (display) and as the
// vision library's planar CImage (grey: one plane; colour sensor: RGB planes).
class DALVIN_EXPORT CSensor : public QObject
{
    Q_OBJECT
public:
    explicit CSensor(QObject* parent = nullptr);
    ~CSensor() override;

    // The job being edited, null when there is none. Not owned by the caller.
    CJob* activeJob() const;
    // Makes job the active job; the sensor owns it from then on (the previous
    // one is deleted).
    void setActiveJob(CJob* job);
    // 0 simulation / configuration, 1 run, 3 viewer mode.
    unsigned char sensorMode() const;
    void setSensorMode(unsigned char mode);
    QString name() const;
    void setName(const QString& name);
    QString ipAddress() const;
    void setIpAddress(const QString& ip);
    bool isColor() const;
    void setColor(bool color);

    // Sets the current image; converted to grey or RGB as the sensor needs.
    void setCurrentImage(const QImage& image);
    QImage currentImage() const;
    // The current image as planes, null when there is none. Owned by the sensor.
    CImage* currentCImage() const;
    void resetResultArchiveFilePath();

signals:
    void imageChanged();
    void activeJobChanged(CJob* job);

private:
    CJob* m_pActiveJob = nullptr;
    unsigned char m_ucMode = 0;
    QString m_strName, m_strIp;
    bool m_bColor = false;
    QImage m_image;
    std::unique_ptr<CImage> m_pImage;
};
