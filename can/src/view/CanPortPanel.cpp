#include <can/view/CanPortPanel.h>
