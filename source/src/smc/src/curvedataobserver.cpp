/*
 * Decodes x and y sample blocks and announces them as a pair only when y arrives, so x has to be
 * delivered before its matching y.
 */
#include "Smc/curvedataobserver.h"

CurveDataObserver::CurveDataObserver(QObject *parent)
    : QObject(parent)
{
}

CurveDataObserver::~CurveDataObserver() = default;

void CurveDataObserver::updateDataAxisX(const QByteArray &data)
{
    m_xAxis = toAxisData(data);
}

void CurveDataObserver::updateDataAxisY(const QByteArray &data)
{
    m_yAxis = toAxisData(data);
    emit curveDataAvailable(m_xAxis, m_yAxis);
}

void CurveDataObserver::clear()
{
    m_xAxis.clear();
    m_yAxis.clear();
}
