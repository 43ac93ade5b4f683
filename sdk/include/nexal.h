/*
 * nexal.h - public C interface of the nexal device SDK (libnexal-sdk).
 *
 * The library speaks a laser controller's text protocol over TCP or a serial
 * port, holds the controller's object tree built from an XML device
 * description, queues requests, keeps subscriptions and discovers
 * controllers.  Everything runs on one process-wide event loop that the host
 * drives with d_run, d_run_one, d_poll or d_poll_one.
 *
 * Conventions
 *  - Handles are opaque: d_object (a system, subsystem, parameter or
 *    command), d_req (a request) and d_value (a value).
 *  - Exports that perform an operation return int: 0 on success, a negative
 *    code on failure; a device's own codes (negative errors, positive
 *    warnings) pass through unchanged.  Exports that start an asynchronous
 *    operation return the new request handle at once.
 *  - Library codes: -1 wrong handle for a model build, user level above 4,
 *    unknown host, no subscription to end, no known user level; -2 device
 *    description unusable or invalid reply literal; -3 no usable user-level
 *    command; -8 system not in the system list or "Error: " reply without a
 *    number; -17 description file cannot be opened; -18 link is not
 *    disconnected; -20 no synchronous wait possible, no network interface,
 *    user level invalidated; -22 device answered another user level;
 *    -24 already connected; -25 not connected, bad serial settings;
 *    -26 request canceled.
 *  - Ownership: every d_object belongs to the library and stays valid until
 *    its system is deleted or its model rebuilt.  A d_req belongs to its
 *    system's request queue; the handle returned by an asynchronous export
 *    may be used until its completion callback has returned, and inside the
 *    callbacks that pass it.  const d_value * results point into a slot of
 *    the object or request and stay valid until the next operation writing
 *    that slot.  Values made with d_value_new or d_value_atomic_new belong
 *    to the caller and are freed with d_value_delete.  Every value passed in
 *    is copied before the export returns, except the input buffer of
 *    d_exec_command_inout_async, which must stay valid until the request
 *    has completed.  const char * results belong to the object they
 *    describe.
 *  - Threads: all exports and callbacks run in the host thread that drives
 *    the loop.  A callback may call any export, including the run and poll
 *    exports.
 *  - No C++ exception leaves any export.
 */
#ifndef NEXAL_H
#define NEXAL_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32) || defined(__CYGWIN__)
#  if defined(NEXAL_SDK_BUILDING)
#    define NEXAL_API __declspec(dllexport)
#  else
#    define NEXAL_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__) || defined(__clang__)
#  define NEXAL_API __attribute__((visibility("default")))
#else
#  define NEXAL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles. */
typedef struct d_object d_object;
typedef struct d_req d_req;
typedef struct d_value d_value;

/* Value type codes (d_value_type). */
#define D_VALUE_EMPTY   (-1)
#define D_VALUE_VOID    0
#define D_VALUE_BOOL    1
#define D_VALUE_INT     2
#define D_VALUE_REAL    3
#define D_VALUE_STRING  4
#define D_VALUE_BINARY  5
#define D_VALUE_ATOMIC  6
#define D_VALUE_ERROR   8

/* Object kinds (d_object_type). */
#define D_OBJECT_PARAM      0
#define D_OBJECT_COMMAND    1
#define D_OBJECT_SUBSYSTEM  2
#define D_OBJECT_SYSTEM     3

/* Request kinds (d_request_type). */
#define D_REQ_PARAM_GET     0
#define D_REQ_PARAM_GSV     1
#define D_REQ_PARAM_SET     2
#define D_REQ_CMD_EXEC      3
#define D_REQ_CONNECT       4
#define D_REQ_DISCONNECT    5
#define D_REQ_BROWSE        6
#define D_REQ_MONITOR       7
#define D_REQ_TREE          8

/* Callbacks.  The library never frees or copies what they receive; the
 * pointers are valid only for the duration of the call. */

/* Once per completion of an asynchronous request: code 0 and "Success", or
 * the error code and text.  Subscription and discovery requests complete
 * once per update or reply.  Synchronous requests never reach it. */
typedef void (*d_req_callback)(d_req *req, int code, const char *text);

/* For each text line a device prints before the reply of an asynchronous
 * request (decoded bytes for base64 output); data may contain NUL bytes. */
typedef void (*d_output_callback)(d_req *req, const char *data, int len);

/* For every block of bytes written to or read from a line: line 0 command
 * line, 1 monitoring line; direction 0 sent, 1 received. */
typedef void (*d_comm_callback)(d_object *system, int line, int direction,
                                const unsigned char *data, int len);

/* For every log line whose level is at least the threshold; req and obj may
 * be null.  Levels: 0 line errors, 1 monitoring error telegrams, 2 warnings,
 * 3 errors. */
typedef void (*d_log_callback)(int level, d_req *req, d_object *obj, const char *text);

/* ---- Event loop, callbacks, log, version, global settings ---- */

/* The int results of the run and poll exports count the request
 * completions delivered during the call. */
NEXAL_API int d_run(void);
NEXAL_API int d_run_one(void);
NEXAL_API int d_poll(void);
NEXAL_API int d_poll_one(void);
NEXAL_API void d_stop(void);
/* Always 1: the host drives the loop itself. */
NEXAL_API int d_need_poll(void);
/* Writes up to n native socket handles the library waits on; returns the
 * total number, which may exceed n. */
NEXAL_API int d_active_socket_fds(int *fds, unsigned n);

/* Each stores cb (null allowed) and returns the previous pointer. */
NEXAL_API d_req_callback d_set_req_callback(d_req_callback cb);
NEXAL_API d_output_callback d_set_output_callback(d_output_callback cb);
NEXAL_API d_comm_callback d_set_comm_callback(d_comm_callback cb);
NEXAL_API d_log_callback d_set_log_callback(d_log_callback cb);
/* Threshold clamped to 0..4 (4 silences the library); returns the previous
 * threshold (2 after load). */
NEXAL_API int d_set_log_level(int level);

/* "2.3.0" */
NEXAL_API const char *d_version(void);
/* Null when a caller built for major.minor can use this library, else a
 * text saying why. */
NEXAL_API const char *d_check_version(unsigned short major, unsigned short minor);

/* Mode 0, 1 or 2 replaces the process-wide request cancel mode (other
 * values leave it); returns the previous mode. */
NEXAL_API int d_set_req_cancel_mode(int mode);
/* The subscription request that delivered the latest pushed value, or null. */
NEXAL_API d_req *d_last_param_update(void);
/* Starts discovery (target null or empty: broadcast), replacing the previous
 * discovery request; returns the process-wide discovery request. */
NEXAL_API d_req *d_browse_async(const char *target, int flag);
NEXAL_API void d_browse_shutdown(void);

/* ---- Systems and connections ---- */

NEXAL_API d_object *d_system_new(void);
/* 0, or -8 when the handle is not a system of the system list. */
NEXAL_API int d_system_delete(d_object *system);
/* 0 or -2; -1 when the handle is not a system; -17 when the file cannot be
 * opened.  Every handle of the system's previous tree becomes invalid. */
NEXAL_API int d_build_model_from_file(d_object *system, const char *path);
NEXAL_API int d_build_model_from_str(d_object *system, const char *xml);
NEXAL_API int d_tcp_conn(d_object *system, const char *host, int cmd_port, int mon_port);
NEXAL_API void d_tcp_conn_prompt(d_object *system, int flag);
NEXAL_API int d_serial_conn(d_object *system, const char *port, int baud, const char *settings);
NEXAL_API int d_connect(d_object *system);
NEXAL_API d_req *d_connect_async(d_object *system);
NEXAL_API int d_disconnect(d_object *system);
NEXAL_API d_req *d_disconnect_async(d_object *system);
/* 0 not connected (or no link), 1 connecting, opening or closing,
 * 2 connected. */
NEXAL_API int d_connection_state(d_object *system);
NEXAL_API int d_is_connected(d_object *system);
NEXAL_API const char *d_conn_str(d_object *system);
NEXAL_API unsigned short d_system_cmd_port(d_object *system);
NEXAL_API unsigned short d_system_mon_port(d_object *system);
NEXAL_API const char *d_system_ip_addr(d_object *system);
NEXAL_API int d_system_xml_provider_port(d_object *system);
NEXAL_API const char *d_system_serial_number(d_object *system);
NEXAL_API const char *d_system_firmware_version(d_object *system);
NEXAL_API const char *d_system_nexal_version(d_object *system);
NEXAL_API const char *d_system_type(d_object *system);
NEXAL_API const char *d_system_model(d_object *system);
NEXAL_API const char *d_system_label(d_object *system);
/* Current user level (0 internal .. 3 normal), -1 when unknown. */
NEXAL_API int d_user_level(d_object *system);
NEXAL_API int d_change_user_level(d_object *system, unsigned level, const char *password);
NEXAL_API int d_adapt_tree(d_object *system);
NEXAL_API d_req *d_adapt_tree_async(d_object *system);
NEXAL_API void d_reset_availability(d_object *system);

/* ---- Object tree ---- */

/* A null obj stands for the system list: the first system. */
NEXAL_API d_object *d_first_child(d_object *obj);
/* Next sibling; for a root system the next system of the system list. */
NEXAL_API d_object *d_next_child(d_object *obj);
NEXAL_API d_object *d_parent(d_object *obj);
/* Resolves a ':'-separated full name below root (null root: the first
 * system); names compare byte for byte. */
NEXAL_API d_object *d_find_object(d_object *root, const char *name);
/* Writes the full name cut to buflen-1 bytes plus a NUL (buflen >= 1);
 * returns the full name's length; *system receives the root system when
 * system is not null. */
NEXAL_API int d_object_name(d_object *obj, char *buf, unsigned buflen, d_object **system);
/* 0 parameter, 1 command, 2 subsystem, 3 root system. */
NEXAL_API int d_object_type(d_object *obj);
NEXAL_API bool d_object_available(d_object *obj);
NEXAL_API void *d_object_user_data(d_object *obj);
NEXAL_API void *d_object_set_user_data(d_object *obj, void *data);
/* Type ids: 0 void, 1 boolean, 2 integer, 3 real, 4 string, 5 binary,
 * 6 atomic declared type, 7 compound declared type; -1 when a failed build
 * left the object without a type. */
NEXAL_API int d_param_type(d_object *param);
/* Levels: 0 internal, 1 service, 2 maintenance, 3 normal, -1 none. */
NEXAL_API int d_param_read_level(d_object *param);
NEXAL_API int d_param_write_level(d_object *param);
NEXAL_API int d_cmd_exec_level(d_object *cmd);
/* Write the first min(n, count) entries; return the argument count. */
NEXAL_API int d_command_args_names(d_object *cmd, const char **names, unsigned n);
NEXAL_API int d_command_args_types(d_object *cmd, int *types, unsigned n);
NEXAL_API int d_command_return_type(d_object *cmd);

/* ---- Parameters ---- */

NEXAL_API const d_value *d_get_param(d_object *param);
NEXAL_API d_req *d_get_param_async(d_object *param);
NEXAL_API const d_value *d_get_param_cached(d_object *param);
NEXAL_API const d_value *d_gsv_param(d_object *param);
NEXAL_API d_req *d_gsv_param_async(d_object *param);
NEXAL_API int d_set_param(d_object *param, const d_value *value);
NEXAL_API int d_set_param_atomic(d_object *param, const d_value *value);
NEXAL_API const d_value *d_set_param_2(d_object *param, const d_value *value);
NEXAL_API d_req *d_set_param_async(d_object *param, const d_value *value);
NEXAL_API d_req *d_set_param_atomic_async(d_object *param, const d_value *value);
NEXAL_API int d_set_param_bool(d_object *param, int value);
NEXAL_API d_req *d_set_param_bool_async(d_object *param, int value);
NEXAL_API int d_set_param_int(d_object *param, long long value);
NEXAL_API d_req *d_set_param_int_async(d_object *param, long long value);
NEXAL_API int d_set_param_real(d_object *param, double value);
NEXAL_API d_req *d_set_param_real_async(d_object *param, double value);
NEXAL_API int d_set_param_str(d_object *param, const char *text);
NEXAL_API d_req *d_set_param_str_async(d_object *param, const char *text);
NEXAL_API int d_set_param_bin(d_object *param, const char *data, int len);
NEXAL_API d_req *d_set_param_bin_async(d_object *param, const char *data, int len);
/* Returns a stable non-zero id of the subscription (its request id). */
NEXAL_API int d_subscribe_param(d_object *param, int interval_ms, double threshold);
/* 0, or -1 when there is no subscription. */
NEXAL_API int d_unsubscribe_param(d_object *param);

/* ---- Commands ----
 * args may be an empty value for a command without arguments, a single
 * value, or an atomic value whose elements are the arguments. */

NEXAL_API const d_value *d_exec_command(d_object *cmd, const d_value *args);
NEXAL_API d_req *d_exec_command_async(d_object *cmd, const d_value *args);
/* The last two arguments are ignored. */
NEXAL_API const d_value *d_exec_command_inout(d_object *cmd, const d_value *args,
                                              const char *input, int input_len, int, int);
/* The input buffer must stay valid until the request has completed. */
NEXAL_API d_req *d_exec_command_inout_async(d_object *cmd, const d_value *args,
                                            const char *input, int input_len);

/* ---- Requests ---- */

/* Process-wide counter from 1. */
NEXAL_API int d_request_id(d_req *req);
/* 0 get, 1 get set value, 2 set, 3 execute, 4 connect, 5 disconnect,
 * 6 discovery, 7 subscription, 8 tree. */
NEXAL_API int d_request_type(d_req *req);
/* The target object; null for discovery. */
NEXAL_API d_object *d_request_object(d_req *req);
NEXAL_API const d_value *d_request_result(d_req *req);
/* Asks the request to cancel itself; always 0. */
NEXAL_API int d_request_cancel(d_req *req);

/* ---- Values ---- */

NEXAL_API d_value *d_value_new(void);
NEXAL_API void d_value_delete(d_value *v);
NEXAL_API void d_value_reset(d_value *v);
NEXAL_API int d_value_type(const d_value *v);
/* 1 when the value has no payload (types -1 and 0). */
NEXAL_API int d_value_is_empty(const d_value *v);
/* The typed getters return 0 / 0 / 0.0 (and log at level 3) when the value
 * holds a payload of another kind; check d_value_type first. */
NEXAL_API int d_value_bool(const d_value *v);
NEXAL_API long long d_value_int(const d_value *v);
NEXAL_API double d_value_real(const d_value *v);
/* Bytes of a string or binary value followed by a NUL; v must be of type
 * 4 or 5. */
NEXAL_API const char *d_value_str(const d_value *v);
NEXAL_API const char *d_value_bin(const d_value *v);
/* Byte count for types 4 and 5, else 0. */
NEXAL_API int d_value_len(const d_value *v);
/* The setters replace the payload, clear the time stamp and return v. */
NEXAL_API d_value *d_value_set_bool(d_value *v, int b);
NEXAL_API d_value *d_value_set_int(d_value *v, long long i);
NEXAL_API d_value *d_value_set_real(d_value *v, double x);
NEXAL_API d_value *d_value_set_str(d_value *v, const char *s);
NEXAL_API d_value *d_value_set_bin(d_value *v, const char *data, int len);
NEXAL_API d_value *d_value_atomic_new(unsigned n);
NEXAL_API int d_value_atomic_size(const d_value *v);
/* Element i of a type-6 value (modifiable in place), null otherwise. */
NEXAL_API d_value *d_value_atomic_element(d_value *v, unsigned i);
NEXAL_API const d_value *d_value_atomic_element_const(const d_value *v, unsigned i);
/* v must be of type 8. */
NEXAL_API int d_value_error_code(const d_value *v);
NEXAL_API const char *d_value_error_text(const d_value *v);
/* Milliseconds since 1970-01-01T00:00:00 UTC, -1 when there is none. */
NEXAL_API long long d_value_timestamp(const d_value *v);

#ifdef __cplusplus
}
#endif

#endif /* NEXAL_H */
