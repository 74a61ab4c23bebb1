// A shared library that loads but lacks the RAID library's entry point.
extern "C" __attribute__((visibility("default"))) int NotTheEntryPoint()
{
    return 0;
}
