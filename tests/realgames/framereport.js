// Counts the frames a game draws and tells the platform once a second:
//   /api/frames?engine=E&renderer=R&context=C&webgl=V&gl=G&frames=N&size=WxH&ms=T&seq=S
// renderer: what the engine draws with ("webgl", "canvas", "none" when it
// could not start, with error=TEXT); context: the WebGL version of the
// engine's own context (0: none); webgl: the version a fresh canvas gets
// (0: none); gl: the OpenGL renderer behind it; frames: frames drawn so
// far; size: the page's viewport; ms: the page's clock since counting began, so two reports give the
// frame rate between them.
(function () {
    var frames = 0;
    var seq = 0;
    var start = 0;
    var fields = { engine: '', renderer: 'starting', context: 0, webgl: 0, gl: '' };

    function probeWebgl() {
        var canvas = document.createElement('canvas');
        var version = 2;
        var gl = canvas.getContext('webgl2');
        if (!gl) {
            version = 1;
            gl = canvas.getContext('webgl');
        }
        if (!gl)
            return;
        fields.webgl = version;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        fields.gl = gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
        // One context less for the engine to compete with.
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose)
            lose.loseContext();
    }

    function report() {
        var query = [];
        for (var key in fields)
            query.push(key + '=' + encodeURIComponent(fields[key]));
        query.push('frames=' + frames);
        query.push('size=' + innerWidth + 'x' + innerHeight);
        query.push('ms=' + (performance.now() - start).toFixed(1));
        query.push('seq=' + seq++);
        fetch('/api/frames?' + query.join('&'), { cache: 'no-store', keepalive: true });
    }

    window.frameReport = {
        start: function (engine) {
            fields.engine = engine;
            probeWebgl();
            start = performance.now();
            report();
            setInterval(report, 1000);
        },
        frame: function () {
            frames++;
        },
        renderer: function (name, contextVersion) {
            fields.renderer = name;
            fields.context = contextVersion;
        },
        failed: function (text) {
            fields.renderer = 'none';
            fields.error = text;
            report();
        },
        contextVersion: function (gl) {
            if (!gl)
                return 0;
            return typeof WebGL2RenderingContext !== 'undefined' &&
                   gl instanceof WebGL2RenderingContext ? 2 : 1;
        }
    };
})();
