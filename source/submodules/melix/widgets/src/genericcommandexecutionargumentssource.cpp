/*
 * Looks up an enumerator's name by its value through Qt's meta-object data; an unmatched value
 * gives a null string.
 */
#include "MelixWidgets/genericcommandexecutionargumentssource.h"

#include <QMetaEnum>

QString argumentsSourceKey(int value)
{
    const QMetaEnum metaEnum =
        QMetaEnum::fromType<GenericCommandExecutionArgumentsSource::ArgumentsSource>();
    const char *key = metaEnum.valueToKey(value);
    return key ? QString::fromLatin1(key) : QString();
}
