/*
 * Uses the SDK through nexal.h alone, as a C program: builds a system from
 * a device description file, walks and prints the tree, and checks what it
 * finds. Exits non-zero when a check fails.
 */
#include <stdio.h>
#include <string.h>

#include "nexal.h"

/* main works in a fixed order: version checks and log setup, the build from argv[1], a recursive
   walk that tests the links of the objects it prints, lookups by name, a short tuple check and the
   deletion of the system. CHECK counts into failures and carries on, so one run can report several
   problems, and main turns a non-zero count into exit code 1. on_log counts SDK messages in
   log_lines, which must still be zero after the build. */
static int failures = 0;

/* The do/while wrapper makes the macro a single statement that takes a semicolon, also under an if
   without braces. A failed check does not leave the function, so a condition that uses a pointer
   has to test it first, as in "obj != NULL && ...". */
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                          \
        }                                                                        \
    } while (0)

static int log_lines = 0;

/* Has the signature d_set_log_callback expects; the casts to void only silence warnings about
   unused parameters. */
static void on_log(int level, d_req *req, d_object *obj, const char *text)
{
    (void)req;
    (void)obj;
    fprintf(stderr, "sdk log %d: %s\n", level, text);
    ++log_lines;
}

/* Returns string literals, so the caller frees nothing; an unknown kind gives "?" and the walk
   goes on. */
static const char *kind_name(int kind)
{
    switch (kind) {
    case D_OBJECT_PARAM: return "param";
    case D_OBJECT_COMMAND: return "command";
    case D_OBJECT_SUBSYSTEM: return "subsystem";
    case D_OBJECT_SYSTEM: return "system";
    default: return "?";
    }
}

/* Prints the tree below obj and returns the number of objects printed. */
static int walk(d_object *obj, int depth)
{
    int count = 0;
    d_object *child;
    for (child = d_first_child(obj); child != NULL; child = d_next_child(child)) {
        char name[128];
        d_object *root = NULL;
        int kind = d_object_type(child);
        int length = d_object_name(child, name, sizeof name, &root);
        /* d_object_name reports the full length even when it cuts the name, so this check also
           fails for a name that does not fit the 128 bytes. */
        CHECK(length == (int)strlen(name));
        CHECK(d_parent(child) == obj);
        /* Round trip: the name is relative to the root that d_object_name stored, so looking it up
           from there must lead back to the same object. */
        CHECK(d_find_object(root, name) == child);
        /* The width argument pads an empty string, which indents by two spaces per level. */
        printf("%*s%s %s", depth * 2, "", kind_name(kind), name);
        if (kind == D_OBJECT_PARAM) {
            printf(" type=%d read=%d write=%d", d_param_type(child), d_param_read_level(child),
                   d_param_write_level(child));
        } else if (kind == D_OBJECT_COMMAND) {
            const char *names[4];
            int types[4];
            int n = d_command_args_names(child, names, 4);
            int i;
            d_command_args_types(child, types, 4);
            printf(" returns=%d exec=%d (", d_command_return_type(child), d_cmd_exec_level(child));
            /* Bounded by 4 as well as by n, so a command with more arguments than the arrays hold
               cannot make the loop read past them. */
            for (i = 0; i < n && i < 4; ++i)
                printf("%s%s:%d", i ? ", " : "", names[i], types[i]);
            printf(")");
        }
        printf("\n");
        /* One for the child plus everything below it; obj itself is not counted. A subsystem with
           two childless parameters returns 2 from its own call and adds 3 here. */
        count += 1 + walk(child, depth + 1);
    }
    return count;
}

int main(int argc, char **argv)
{
    d_object *system;
    d_object *obj;
    d_value *v;
    char name[8];
    int count;

    /* Exit code 2 marks wrong usage and stays distinct from 1 for failed checks. */
    if (argc != 2) {
        fprintf(stderr, "usage: %s description.xml\n", argv[0]);
        return 2;
    }

    /* A null result means the requested version is accepted. */
    CHECK(d_check_version(2, 3) == NULL);
    CHECK(d_check_version(3, 0) != NULL);
    CHECK(strcmp(d_version(), "2.3.0") == 0);
    /* Installed before the build, so that messages from loading the description are counted. */
    d_set_log_callback(on_log);
    d_set_log_level(0);

    /* Null as parent asks for the top level: nothing before d_system_new, then the system, and
       nothing again after its deletion at the end. */
    CHECK(d_first_child(NULL) == NULL);
    system = d_system_new();
    CHECK(system != NULL);
    CHECK(d_first_child(NULL) == system);
    /* The failed build comes first on purpose of order: the same system must still accept a valid
       description afterwards. */
    CHECK(d_build_model_from_file(system, "/nonexistent/description.xml") == -17);
    CHECK(d_build_model_from_file(system, argv[1]) == 0);
    /* Covers both builds, so the missing file is reported by its return code alone, without a log
       line. */
    CHECK(log_lines == 0);

    count = walk(system, 0);
    printf("%d objects\n", count);
    /* Depends on the description passed as argv[1] and leaves out the system object; adding an
       object to that description changes the number. */
    CHECK(count == 35);

    obj = d_find_object(NULL, "laser1:dl:cc:current-set");
    CHECK(obj != NULL && d_param_type(obj) == 3);
    CHECK(d_param_write_level(obj) == 3);
    obj = d_find_object(system, "laser1:dl:cc:current-clip");
    CHECK(obj != NULL && d_param_write_level(obj) == 2);
    /* The same parameter name is looked up under both lasers because their levels differ: 3 above,
       -1 here. */
    obj = d_find_object(system, "laser2:dl:cc:current-set");
    CHECK(obj != NULL && d_param_write_level(obj) == -1);
    obj = d_find_object(system, "laser1:factory-settings:apply");
    CHECK(obj != NULL && d_object_type(obj) == D_OBJECT_COMMAND && d_cmd_exec_level(obj) == 1);
    obj = d_find_object(system, "laser2:factory-settings:apply");
    CHECK(obj != NULL && d_cmd_exec_level(obj) == -1);
    obj = d_find_object(system, "scan-range");
    CHECK(obj != NULL && d_param_type(obj) == 6 && d_first_child(obj) == NULL);
    obj = d_find_object(system, "display:save");
    CHECK(obj != NULL && d_object_type(d_parent(obj)) == D_OBJECT_SUBSYSTEM);
    /* Names are case-sensitive: "laser1" exists, "Laser1" does not. */
    CHECK(d_find_object(system, "Laser1") == NULL);

    /* a short buffer still reports the full length */
    CHECK(d_object_name(d_find_object(system, "laser1:dl:type"), name, sizeof name, NULL) == 14);
    /* Eight bytes hold seven characters and the terminator, so the 14-character name is cut after
       the colon. */
    CHECK(strcmp(name, "laser1:") == 0);

    /* no link yet: not connected, no user level, empty cached values */
    CHECK(d_connection_state(system) == 0);
    CHECK(d_user_level(system) == -1);
    CHECK(d_value_type(d_get_param_cached(d_find_object(system, "ul"))) == D_VALUE_EMPTY);
    CHECK(d_poll() == 0);

    v = d_value_atomic_new(2);
    d_value_set_real(d_value_atomic_element(v, 0), 1.5);
    d_value_set_str(d_value_atomic_element(v, 1), "x");
    CHECK(d_value_atomic_size(v) == 2);
    CHECK(d_value_real(d_value_atomic_element_const(v, 0)) == 1.5);
    CHECK(strcmp(d_value_str(d_value_atomic_element_const(v, 1)), "x") == 0);
    /* Deletes only the tuple; the element pointers used above were borrowed from it. */
    d_value_delete(v);

    /* Only a system can be deleted this way. The refusal leaves the tree usable, as the successful
       deletion on the next line shows. */
    CHECK(d_system_delete(d_find_object(system, "display")) == -8);
    CHECK(d_system_delete(system) == 0);
    CHECK(d_first_child(NULL) == NULL);
    d_set_log_callback(NULL);

    if (failures != 0) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    printf("all checks passed\n");
    return 0;
}
