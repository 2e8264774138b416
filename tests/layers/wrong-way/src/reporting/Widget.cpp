// A report engine file reaching up into the framework: the check must refuse it.
#include "reporting/Widget.h"
#include "framework/MessageService.h"
