/* A shared library that is not the report module: it has none of the
 * module's entry points. A host given it must refuse it and end cleanly. */
int notTheModule(void);
int notTheModule(void) { return 42; }
