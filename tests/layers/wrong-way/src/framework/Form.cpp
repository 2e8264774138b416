// Framework using the report engine and the session: allowed.
#include "framework/Form.h"
#include "reporting/Generator.h"
#include "session/Query.h"
