// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef TIDEL_USERTEXT_H
#define TIDEL_USERTEXT_H

#include "tidelreaderglobal.h"

#include <QString>

namespace Tidel {

/// Returns \a text with the password of each address in it removed. The user name stays: of
/// "https://ann:secret@example.org/feed" remains "https://ann@example.org/feed".
TIDELREADER_EXPORT QString withoutPasswords(const QString &text);

/// Returns \a text as a part of an error or note. Feeds and servers may have written it, so it is without
/// passwords, and the middle of a text of more than 1000 characters is left out.
TIDELREADER_EXPORT QString shownReason(const QString &text);

} // namespace Tidel

#endif
