// A test library without registration entries.
extern "C" __attribute__((visibility("default"))) int NotARegistrationEntry()
{
    return 1;
}
