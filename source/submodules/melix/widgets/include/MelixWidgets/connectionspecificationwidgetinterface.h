#ifndef MELIXWIDGETS_CONNECTIONSPECIFICATIONWIDGETINTERFACE_H
#define MELIXWIDGETS_CONNECTIONSPECIFICATIONWIDGETINTERFACE_H

#include "MelixWidgets/connectionspecification.h"

#include <QString>

class ConnectionSpecificationNexal;

// Second base class of every bindable widget: owns the widget's connection
// specifications in creation order and offers their names by specification
// number 1, 2 and 3. A number beyond the list addresses no specification:
// reads give an empty string and writes are ignored.
class ConnectionSpecificationWidgetInterface
{
public:
    virtual ~ConnectionSpecificationWidgetInterface();

    ConnectionSpecificationWidgetInterface(const ConnectionSpecificationWidgetInterface &) = delete;
    ConnectionSpecificationWidgetInterface &
    operator=(const ConnectionSpecificationWidgetInterface &) = delete;

    // The specifications, as the widget's ConSpecs() hands them out.
    ConnectionSpecs connectionSpecs() const { return m_specifications; }

    QString nexalObjectName() const;
    QString nexalObjectName2() const;
    QString nexalObjectName3() const;
    void setNexalObjectName(const QString &name);
    void setNexalObjectName2(const QString &name);
    void setNexalObjectName3(const QString &name);

    // Appends an entry for the member to specification 1, 2 or 3. The string
    // is not copied: it must be a string constant.
    void addConnectionSignature(const char *signature);
    void addConnectionSignature2(const char *signature);
    void addConnectionSignature3(const char *signature);

protected:
    ConnectionSpecificationWidgetInterface();

    // Takes ownership; derived interfaces add their specifications here.
    void appendSpecification(ConnectionSpecification *specification);
    // Specification number (1-based); null when it does not exist.
    ConnectionSpecification *specification(int number) const;
    // The same, when it names a device object.
    ConnectionSpecificationNexal *nexalSpecification(int number) const;

private:
    QString nexalObjectNameOf(int number) const;
    void setNexalObjectNameOf(int number, const QString &name);
    void addConnectionSignatureTo(int number, const char *signature);

    ConnectionSpecs m_specifications;
};

#endif // MELIXWIDGETS_CONNECTIONSPECIFICATIONWIDGETINTERFACE_H
